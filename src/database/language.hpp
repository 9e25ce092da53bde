#pragma once

// The language selector of the name functions and its parse from a code.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace scan::db {

struct Language {
    enum class Kind : std::uint8_t { en, alias, other };
    Kind kind;
    std::uint8_t index;  // 0 to 12 for Kind::other, the column of the localized tables

    static constexpr Language english() { return {Kind::en, 0}; }
    static constexpr Language aliases() { return {Kind::alias, 0}; }
};

inline constexpr std::size_t kOtherLanguageCount = 13;

// "en" followed by the thirteen other codes in column order ("alias" is not listed).
std::span<const std::string_view> language_codes();

// Exact match of the code: no trimming, no case folding.
std::optional<Language> parse_language(std::string_view code);

}  // namespace scan::db
