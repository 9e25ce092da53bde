#pragma once

// Emoji into names: each emoji becomes its name in the chosen language
// between the caller's delimiters.

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "text/delimiters.hpp"

namespace scan::text {

// language_code is parsed before the text is looked at, so an unsupported
// code fails even for a text without emoji.
Result<std::string> demojize(std::string_view text, std::string_view language_code, Delimiters delimiters);

}  // namespace scan::text
