#pragma once

#include <string_view>

namespace scan::text {

// The texts around a name: ":" and ":" unless the caller chooses others.
struct Delimiters {
    std::string_view opening = ":";
    std::string_view closing = ":";
};

}  // namespace scan::text
