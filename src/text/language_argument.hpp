#pragma once

// The `language` argument of the name functions, parsed into a selector or
// into the error the caller sees.

#include <string_view>

#include "common/result.hpp"
#include "database/language.hpp"

namespace scan::text {

// Fails with "Unsupported language: " and the code in quoted form.
Result<db::Language> parse_language_argument(std::u32string_view code);

}  // namespace scan::text
