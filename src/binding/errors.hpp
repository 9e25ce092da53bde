#pragma once

#include <Python.h>

#include <string_view>

#include "common/result.hpp"

namespace scan::binding {

// Set an exception of type with the message, as PyErr_SetString and
// PyErr_Format do, except that when the interpreter cannot make the message
// its own exception (MemoryError) stays set, where older interpreters (3.10,
// early 3.11) replace it by type without a message.
void set_error(PyObject* type, const char* message);
void set_error_format(PyObject* type, const char* format, ...);

// Raise the error of an operation; always returns nullptr.
PyObject* raise(const Error& error);

// Raise the module's internal-failure exception; always returns nullptr.
PyObject* raise_internal_failure(const char* what);

// After the interpreter failed to create an object: its own exception (such
// as MemoryError) is the call's, unchanged; always returns nullptr. Only a
// failure without an exception is an internal one.
PyObject* object_creation_failed();

// The TypeError for an object of the wrong type: "'int' object is not an
// instance of 'str'", or "'None' is not an instance of 'str'"; MemoryError
// when the interpreter has no memory for the type's name.
void set_wrong_type_error(PyObject* object, const char* expected_type);

// Attach "while processing '<parameter>'" to the exception that is set. When
// the note cannot be attached, the exception stays as it was.
void add_parameter_note(const char* parameter);

}  // namespace scan::binding
