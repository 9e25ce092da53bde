#pragma once

// The parameters that several functions share, converted the same way.

#include <Python.h>

#include <string>

#include "binding/arguments.hpp"
#include "binding/conversions.hpp"
#include "binding/native_text.hpp"
#include "text/delimiters.hpp"

namespace scan::binding {

// `language`: absent means "en".
bool convert_language(PyObject* slot, std::u32string& language);

// `delimiters`: absent means ":" and ":".
bool convert_delimiters(PyObject* slot, text::Delimiters& delimiters);

// A function whose one parameter is a text (`string`, or `name`): binds it,
// converts it and applies operation(text, units). With Surrogates::left_to_scan
// the operation's scan finds a surrogate and raises its error.
template <class Operation>
PyObject* call_with_string(const FunctionDeclaration& function, Surrogates surrogates, PyObject* const* args,
                           Py_ssize_t nargsf, PyObject* kwnames, Operation operation) {
    return call_bound(function, args, nargsf, kwnames, [&](const Slots& slots) -> PyObject* {
        NativeText text;
        if (!convert_native_text(slots[0], function.parameters[0].name, text, surrogates)) return nullptr;
        return text.visit([&](auto units) { return operation(text, units); });
    });
}

}  // namespace scan::binding
