#pragma once

#include <string>

namespace scan::text {

// The texts around a name, as code points: ":" and ":" unless the caller
// chooses others.
struct Delimiters {
    std::u32string opening = U":";
    std::u32string closing = U":";
};

}  // namespace scan::text
