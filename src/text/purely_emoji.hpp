#pragma once

#include <span>

#include "common/code_unit.hpp"

namespace scan::text {

// Whether cutting the text greedily into longest stored emoji leaves nothing
// but variation selectors and, once an emoji has been seen, zero width joiners.
template <CodeUnit Unit>
bool purely_emoji(std::span<const Unit> text);

}  // namespace scan::text
