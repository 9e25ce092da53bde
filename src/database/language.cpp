/*
 * Maps a language code to its selector by a linear search of a table filled at compile time from
 * the generated codes. Position 0 is English and position i above it becomes column i - 1, so the
 * order of the codes must match the localized tables.
 */
#include "database/language.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace scan::db {
namespace {

static_assert(std::size(generated::kLanguageCodes) == 1 + kOtherLanguageCount);

constexpr auto kCodes = [] {
    std::array<std::string_view, 1 + kOtherLanguageCount> codes;
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = generated::kLanguageCodes[i];
    return codes;
}();

// The parse compares two-letter codes only, and kLongestLanguageCode counts on it.
static_assert(std::ranges::all_of(kCodes, [](std::string_view code) { return code.size() == 2; }));

// Without the unsigned casts a negative char would smear its sign over the other byte. "en" packs
// to 0x6E65.
constexpr std::uint16_t pack(char first, char second) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(first) | static_cast<unsigned char>(second) << 8);
}

}  // namespace

std::span<const std::string_view> language_codes() { return kCodes; }

std::optional<Language> parse_language(std::string_view code) {
    // Tested before the length check, which would reject this longer code.
    if (code == kAliasCode) return Language::aliases();
    if (code.size() != 2) return std::nullopt;
    // Two-letter codes compare as one 16-bit value.
    std::uint16_t packed = pack(code[0], code[1]);
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (packed == pack(kCodes[i][0], kCodes[i][1]))
            return i == 0 ? Language::english() : Language{Language::Kind::other, static_cast<std::uint8_t>(i - 1)};
    return std::nullopt;
}

}  // namespace scan::db
