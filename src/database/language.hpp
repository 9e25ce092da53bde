#pragma once

// The language selector of the name functions and its parse from a code.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "database/generated/languages.hpp"

namespace scan::db {

struct Language {
    enum class Kind : std::uint8_t { en, alias, other };
    Kind kind;
    std::uint8_t index;  // below kOtherLanguageCount for Kind::other, the column of the localized tables

    static constexpr Language english() { return {Kind::en, 0}; }
    static constexpr Language aliases() { return {Kind::alias, 0}; }
};

inline constexpr std::size_t kOtherLanguageCount = generated::kOtherLanguageCount;

// The code of Language::aliases(), which language_codes() does not list.
inline constexpr std::string_view kAliasCode = "alias";

// Bytes of the longest code that parse_language accepts: kAliasCode, the
// other codes having two.
inline constexpr std::size_t kLongestLanguageCode = kAliasCode.size();

// "en" followed by the other codes in column order.
std::span<const std::string_view> language_codes();

// Exact match of the code: no trimming, no case folding.
std::optional<Language> parse_language(std::string_view code);

}  // namespace scan::db
