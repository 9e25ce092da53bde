#pragma once

#include <string_view>

namespace scan::text {

// Whether cutting the text greedily into longest stored emoji leaves nothing
// but variation selectors and, once an emoji has been seen, zero width joiners.
bool purely_emoji(std::string_view text);

}  // namespace scan::text
