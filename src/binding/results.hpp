#pragma once

#include <Python.h>

#include <cstdint>
#include <string_view>

#include "binding/errors.hpp"
#include "common/result.hpp"

namespace scan::binding {

// The object the interpreter just created, or nullptr with the exception that
// the interpreter set when it failed (see object_creation_failed).
PyObject* created(PyObject* object);

// New Python objects from plain values; a failed creation raises the
// interpreter's own exception (see object_creation_failed).
PyObject* make_str(std::string_view utf8);
PyObject* make_bool(bool value);
PyObject* make_int(std::uint64_t value);
PyObject* make_float(double value);

// The Python result of an operation's Result: the converted value, or the
// raised error.
template <class T, class Convert>
PyObject* to_python(Result<T>&& result, Convert convert) {
    if (!result.ok()) return raise(result.error());
    return convert(result.value());
}

}  // namespace scan::binding
