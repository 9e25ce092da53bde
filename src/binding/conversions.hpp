#pragma once

#include <Python.h>

#include <optional>
#include <string_view>

namespace scan::binding {

// Each conversion reads a bound argument into a plain value. On failure it
// raises the conversion error with the note naming the parameter and returns
// false. Texts are views of the str's own UTF-8 form, valid while the
// argument lives.

struct TextPair {
    std::string_view opening;
    std::string_view closing;
};

// A str (or subclass) into its UTF-8 bytes; no note.
bool read_text(PyObject* object, std::string_view& out);

bool convert_text(PyObject* object, const char* parameter, std::string_view& out);
// None means "no text".
bool convert_optional_text(PyObject* object, const char* parameter, std::optional<std::string_view>& out);
// A tuple (or subclass) of exactly two str.
bool convert_text_pair(PyObject* object, const char* parameter, TextPair& out);
// True or False, or a numpy boolean.
bool convert_flag(PyObject* object, const char* parameter, bool& out);

}  // namespace scan::binding
