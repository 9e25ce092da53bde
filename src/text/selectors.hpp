#pragma once

// Copying text without its variation selectors, for the stretches between
// emoji: a selector that no emoji claimed has nothing left to select.

#include <string>
#include <string_view>

namespace scan::text {

// Appends text (valid UTF-8) to out, leaving out every U+FE0E and U+FE0F.
void append_without_selectors(std::string& out, std::string_view text);

}  // namespace scan::text
