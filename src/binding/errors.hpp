#pragma once

#include <Python.h>

#include <string_view>

#include "common/result.hpp"

namespace scan::binding {

// Raise the error of an operation; always returns nullptr.
PyObject* raise(const Error& error);

// Raise the module's internal-failure exception; always returns nullptr.
PyObject* raise_internal_failure(const char* what);

// After the interpreter failed to create an object: report its exception to
// the unraisable hook and raise the internal failure instead.
PyObject* object_creation_failed();

// The TypeError for an object of the wrong type: "'int' object is not an
// instance of 'str'", or "'None' is not an instance of 'str'".
void set_wrong_type_error(PyObject* object, const char* expected_type);

// Attach "while processing '<parameter>'" to the exception that is set. When
// the note cannot be attached, the exception stays as it was.
void add_parameter_note(const char* parameter);

}  // namespace scan::binding
