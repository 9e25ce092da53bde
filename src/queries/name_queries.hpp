#pragma once

// Questions about one name or one emoji that go through the name lookup:
// the emoji of a name, and the emoji version of an emoji, a name or a text.

#include <optional>
#include <string_view>

#include "common/result.hpp"

namespace scan::queries {

// The emoji text of the name written with its colons (":thumbs_up:"), or
// nothing when the text is not such a name in the language. The language
// code is parsed first, so an unsupported one fails whatever the name is.
Result<std::optional<std::string_view>> get_emoji_by_name(std::string_view name, std::string_view language_code);

// The version of the emoji the text is; else of the emoji whose alias or
// English name the text is, between colons; else of the first emoji in the
// text. Fails with "No emoji found in string" when there is none.
Result<double> version(std::string_view text);

}  // namespace scan::queries
