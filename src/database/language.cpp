#include "database/language.hpp"

#include <cstring>

namespace scan::db {
namespace {

constexpr std::array<std::string_view, 1 + kOtherLanguageCount> kCodes = {
    "en", "es", "ja", "ko", "pt", "it", "fr", "de", "fa", "id", "zh", "ru", "tr", "ar",
};

constexpr std::uint16_t pack(char first, char second) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(first) | static_cast<unsigned char>(second) << 8);
}

}  // namespace

std::span<const std::string_view> language_codes() { return kCodes; }

std::optional<Language> parse_language(std::string_view code) {
    if (code == "alias") return Language::aliases();
    if (code.size() != 2) return std::nullopt;
    // Two-letter codes compare as one 16-bit value.
    std::uint16_t packed = pack(code[0], code[1]);
    if (packed == pack('e', 'n')) return Language::english();
    for (std::size_t i = 1; i < kCodes.size(); ++i)
        if (packed == pack(kCodes[i][0], kCodes[i][1]))
            return Language{Language::Kind::other, static_cast<std::uint8_t>(i - 1)};
    return std::nullopt;
}

}  // namespace scan::db
