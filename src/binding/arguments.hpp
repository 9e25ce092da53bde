#pragma once

#include <Python.h>

#include <array>

#include "binding/call_guard.hpp"
#include "binding/declaration.hpp"

namespace scan::binding {

// A call's arguments by parameter slot (borrowed references; nullptr for an
// absent parameter), in declaration order.
using Slots = std::array<PyObject*, kMaxParameters>;

// Fills slots from a vectorcall argument vector. On failure raises the
// binding TypeError and returns false.
bool bind_arguments(const FunctionDeclaration& function, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames,
                    Slots& slots);

// The body of a module function's entry: binds the arguments, then runs
// body(slots) under guarded_call.
template <class Body>
PyObject* call_bound(const FunctionDeclaration& function, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames,
                     Body&& body) {
    return guarded_call([&]() -> PyObject* {
        Slots slots;
        if (!bind_arguments(function, args, nargsf, kwnames, slots)) return nullptr;
        return body(static_cast<const Slots&>(slots));
    });
}

}  // namespace scan::binding
