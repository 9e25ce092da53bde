#pragma once

#include <Python.h>

#include <optional>
#include <string>

namespace scan::binding {

// Each conversion reads a bound argument into a plain value. On failure it
// raises the conversion error with the note naming the parameter and returns
// false. Text arguments are read by binding/native_text.hpp.

struct CodePointPair {
    std::u32string opening;
    std::u32string closing;
};

// None means "no text".
bool convert_optional_code_points(PyObject* object, const char* parameter, std::optional<std::u32string>& out);
// A tuple (or subclass) of exactly two str.
bool convert_code_point_pair(PyObject* object, const char* parameter, CodePointPair& out);
// True or False, or a numpy boolean.
bool convert_flag(PyObject* object, const char* parameter, bool& out);

}  // namespace scan::binding
