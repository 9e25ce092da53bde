#pragma once

// The `variant` argument of emojize: which presentation an emitted emoji is
// forced to, by the variation selector that follows it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "common/result.hpp"

namespace scan::text {

// U+FE0E and U+FE0F are EF B8 8E and EF B8 8F; a value keeps the last byte.
enum class PresentationVariant : std::uint8_t {
    none = 0,
    text = 0x8E,   // "text_type"
    emoji = 0x8F,  // "emoji_type"
};

// Absent means none. Anything but exactly "text_type" or "emoji_type" fails
// with the message that shows the value in quoted form.
Result<PresentationVariant> parse_variant(std::optional<std::u32string_view> value);

// Appends the code points of the emoji text to out. With a variant, a flagged record (one code point with standardized variation
// sequences, possibly stored with U+FE0F) becomes that code point and exactly
// the requested selector.
void append_emitted(std::vector<char32_t>& out, std::string_view emoji, bool flagged, PresentationVariant variant);

}  // namespace scan::text
