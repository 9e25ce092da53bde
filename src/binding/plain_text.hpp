#pragma once

#include <Python.h>

#include <string_view>

namespace scan::binding {

// The text argument of a scanning function: either plain (see
// text/plain_text.hpp), settled from the str's own representation before any
// UTF-8 form is made, or the UTF-8 view to scan.
struct ScannedText {
    PyObject* str = nullptr;  // borrowed
    bool plain = false;
    std::string_view utf8;    // empty when plain
};

// Like convert_text, but a plain str keeps no UTF-8 view.
bool convert_scanned_text(PyObject* object, const char* parameter, ScannedText& out);

// A new str equal to a plain text (the result of an operation that changes nothing).
PyObject* copy_of_plain_text(const ScannedText& text);

}  // namespace scan::binding
