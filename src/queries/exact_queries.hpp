#pragma once

// Questions about a whole text that must be exactly one stored emoji sequence.

#include <string_view>

#include "common/result.hpp"

namespace scan::queries {

bool is_emoji(std::string_view text);

// The status name of the emoji the text is, or "Not an emoji".
Result<std::string_view> emoji_status(std::string_view text);

}  // namespace scan::queries
