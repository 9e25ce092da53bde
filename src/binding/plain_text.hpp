#pragma once

#include <Python.h>

#include <string>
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

// A new str equal to str, copied from its own representation.
PyObject* copy_of_str(PyObject* str);

// A new str equal to a plain text (the result of an operation that changes nothing).
inline PyObject* copy_of_plain_text(const ScannedText& text) { return copy_of_str(text.str); }

// The str of an operation's output over the text: a copy of the argument when
// the output is its UTF-8 form unchanged (no decoding needed), else decoded.
PyObject* rewritten_str(const ScannedText& text, const std::string& output);

}  // namespace scan::binding
