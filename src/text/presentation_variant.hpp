#pragma once

// The `variant` argument of emojize: which presentation an emitted emoji is
// forced to, by the variation selector that follows it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_points.hpp"
#include "common/result.hpp"

namespace scan::text {

// A variant other than none is the selector that follows a flagged emoji.
enum class PresentationVariant : char32_t {
    none = 0,
    text = kTextSelector,    // "text_type"
    emoji = kEmojiSelector,  // "emoji_type"
};

// Absent means none. Anything but exactly "text_type" or "emoji_type" fails
// with the message that shows the value in quoted form.
Result<PresentationVariant> parse_variant(std::optional<std::u32string_view> value);

// Appends the code points of the emoji text to out. With a variant, a flagged record (one code point with standardized
// variation sequences, possibly stored with U+FE0F) becomes that code point and exactly the requested selector.
void append_emitted(std::vector<char32_t>& out, std::string_view emoji, bool flagged, PresentationVariant variant);

}  // namespace scan::text
