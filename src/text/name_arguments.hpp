#pragma once

// The arguments of the name functions (language, delimiters, variant), parsed
// into what the operations take or into the error the caller sees.

#include <optional>
#include <string>
#include <string_view>

#include "common/code_points.hpp"
#include "common/result.hpp"
#include "database/language.hpp"

namespace scan::text {

// Fails with "Unsupported language: " and the code quoted (database/quoted_text.hpp).
Result<db::Language> parse_language_argument(std::u32string_view code);

// The texts around a name, as code points: ":" and ":" unless the caller
// chooses others.
struct Delimiters {
    std::u32string opening = U":";
    std::u32string closing = U":";
};

// The `variant` argument of emojize: which presentation an emitted emoji is
// forced to, by the variation selector that follows it. A variant other than
// none is the selector that follows a flagged emoji.
enum class PresentationVariant : char32_t {
    none = 0,
    text = kTextSelector,    // "text_type"
    emoji = kEmojiSelector,  // "emoji_type"
};

// Absent means none. Anything but exactly "text_type" or "emoji_type" fails
// with the message that shows the value quoted (database/quoted_text.hpp).
Result<PresentationVariant> parse_variant(std::optional<std::u32string_view> value);

}  // namespace scan::text
