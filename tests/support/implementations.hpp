#pragma once

// The C++ tests of the operations that run through the chosen implementation
// (text/implementation.hpp) run once with each implementation the processor
// runs, one after another.

#include <cstdio>

#include "text/implementation.hpp"

namespace scan::test {

template <class Check>
void for_each_implementation(Check check) {
    for (const text::Implementation* implementation : text::runnable_implementations()) {
        std::printf("implementation: %s\n", implementation->name);
        text::use_implementation(*implementation);
        check();
    }
    text::choose_implementation("");
}

}  // namespace scan::test
