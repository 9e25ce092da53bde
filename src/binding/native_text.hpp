#pragma once

// The text argument of an operation that reads a str in its own fixed-width
// form (text/code_units.hpp) and writes its result str directly in the form
// that result needs, so that neither the argument nor the result passes
// through UTF-8.

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "binding/plain_text.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"

namespace scan::binding {

struct NativeText {
    PyObject* str = nullptr;  // borrowed
    int kind = PyUnicode_1BYTE_KIND;
    const void* data = nullptr;
    std::size_t length = 0;
    std::uint32_t top = 0x7F;  // the largest code point its form can hold: 0x7F, 0xFF, 0xFFFF or 0x10FFFF

    // Calls operation with the units as a span of the width of the form.
    template <class Operation>
    decltype(auto) visit(Operation operation) const {
        switch (kind) {
            case PyUnicode_1BYTE_KIND: return operation(units<std::uint8_t>());
            case PyUnicode_2BYTE_KIND: return operation(units<std::uint16_t>());
            default: return operation(units<std::uint32_t>());
        }
    }

private:
    template <class Unit>
    std::span<const Unit> units() const {
        return {static_cast<const Unit*>(data), length};
    }
};

// Fails like the UTF-8 conversion of a text argument (the type error, or the
// interpreter's UnicodeEncodeError for a lone surrogate), with the note for
// parameter.
bool convert_native_text(PyObject* object, const char* parameter, NativeText& out);

// The new str that rewrite makes of text: in the narrowest form that holds
// it, as the interpreter's own strs are; a copy of the argument when nothing
// changes. rewrite tells found_any(), result_length() and
// result_range_top(text top), and writes the result with write(units).
template <class Rewrite>
PyObject* rewritten_str(const NativeText& text, const Rewrite& rewrite) {
    if (!rewrite.found_any()) return copy_of_str(text.str);
    auto length = static_cast<Py_ssize_t>(rewrite.result_length());
    // Owned until returned: write() may allocate, and throw.
    PyRef out(created(PyUnicode_New(length, rewrite.result_range_top(text.top))));
    if (!out) return nullptr;
    switch (PyUnicode_KIND(out.get())) {
        case PyUnicode_1BYTE_KIND: rewrite.write(PyUnicode_1BYTE_DATA(out.get())); break;
        case PyUnicode_2BYTE_KIND: rewrite.write(PyUnicode_2BYTE_DATA(out.get())); break;
        default: rewrite.write(PyUnicode_4BYTE_DATA(out.get())); break;
    }
    return out.release();
}

}  // namespace scan::binding
