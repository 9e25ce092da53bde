#pragma once

// The parameters that several functions share, converted the same way.

#include <Python.h>

#include <array>
#include <string_view>

#include "binding/arguments.hpp"
#include "binding/call_guard.hpp"
#include "binding/conversions.hpp"
#include "binding/plain_text.hpp"
#include "text/delimiters.hpp"

namespace scan::binding {

// `language`: absent means "en".
bool convert_language(PyObject* slot, std::string_view& language);

// `delimiters`: absent means ":" and ":".
bool convert_delimiters(PyObject* slot, text::Delimiters& delimiters);

// A function whose one parameter is the text `string`: binds it, converts it
// and applies the operation to the text.
template <class Operation>
PyObject* call_with_string(const FunctionDescriptor& descriptor, PyObject* const* args, Py_ssize_t nargsf,
                           PyObject* kwnames, Operation operation) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(descriptor, args, nargsf, kwnames, slots)) return nullptr;
        std::string_view text;
        if (!convert_text(slots[0], "string", text)) return nullptr;
        return operation(text);
    });
}

// The same for a scanning function, whose text may be plain.
template <class Operation>
PyObject* call_with_scanned_string(const FunctionDescriptor& descriptor, PyObject* const* args, Py_ssize_t nargsf,
                                   PyObject* kwnames, Operation operation) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(descriptor, args, nargsf, kwnames, slots)) return nullptr;
        ScannedText text;
        if (!convert_scanned_text(slots[0], "string", text)) return nullptr;
        return operation(text);
    });
}

}  // namespace scan::binding
