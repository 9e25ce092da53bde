#pragma once

// Names into emoji: every name written between the delimiters that the name
// lookup finds in the chosen language becomes the text of its emoji; all the
// rest of the text, delimiters of names not found included, stays as it is.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "text/delimiters.hpp"

namespace scan::text {

// The arguments are checked in this order before the text is looked at: the
// language code, then the variant (absent, "text_type" or "emoji_type"), then
// that neither delimiter is empty. The first that fails is the error.
Result<std::string> emojize(std::string_view text, std::string_view language_code, Delimiters delimiters,
                            std::optional<std::string_view> variant);

}  // namespace scan::text
