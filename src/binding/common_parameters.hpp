#pragma once

// The parameters that several functions share, converted the same way.

#include <Python.h>

#include <array>
#include <string>

#include "binding/arguments.hpp"
#include "binding/call_guard.hpp"
#include "binding/conversions.hpp"
#include "binding/native_text.hpp"
#include "text/delimiters.hpp"

namespace scan::binding {

// `language`: absent means "en".
bool convert_language(PyObject* slot, std::u32string& language);

// `delimiters`: absent means ":" and ":".
bool convert_delimiters(PyObject* slot, text::Delimiters& delimiters);

// A function whose one parameter is the text `string`: binds it, converts it
// (surrogates included) and applies the operation to its units.
template <class Operation>
PyObject* call_with_string(const FunctionDescriptor& descriptor, PyObject* const* args, Py_ssize_t nargsf,
                           PyObject* kwnames, Operation operation) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(descriptor, args, nargsf, kwnames, slots)) return nullptr;
        NativeText text;
        if (!convert_native_text(slots[0], "string", text)) return nullptr;
        return text.visit(operation);
    });
}

}  // namespace scan::binding
