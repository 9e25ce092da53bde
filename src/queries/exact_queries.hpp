#pragma once

// Questions about a whole text that must be exactly one stored emoji sequence.

#include <span>
#include <string_view>

#include "common/code_unit.hpp"
#include "common/result.hpp"

namespace scan::queries {

template <CodeUnit Unit>
bool is_emoji(std::span<const Unit> text);

// The status name of the emoji the text is, or "Not an emoji".
template <CodeUnit Unit>
Result<std::string_view> emoji_status(std::span<const Unit> text);

}  // namespace scan::queries
