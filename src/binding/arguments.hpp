#pragma once

#include <Python.h>

#include <array>
#include <cstddef>

namespace scan::binding {

inline constexpr std::size_t kMaxParameters = 4;

// How a function's arguments bind to its parameter slots. The slots are the
// positional parameters in order, then the keyword-only ones.
struct FunctionDescriptor {
    const char* display_name;  // "is_emoji()", as binding messages show it
    std::array<const char*, 2> positional;
    std::size_t positional_count;
    std::size_t required_positional;
    std::array<const char*, 3> keyword_only;
    std::size_t keyword_only_count;

    constexpr std::size_t slot_count() const { return positional_count + keyword_only_count; }
};

// Fills slots (borrowed references; nullptr for absent parameters) from a
// vectorcall argument vector. On failure raises the binding TypeError and
// returns false.
bool bind_arguments(const FunctionDescriptor& descriptor, PyObject* const* args, Py_ssize_t nargsf,
                    PyObject* kwnames, std::array<PyObject*, kMaxParameters>& slots);

}  // namespace scan::binding
