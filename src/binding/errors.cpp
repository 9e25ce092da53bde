/*
 * Turns failures into Python exceptions and gives callers a nullptr to return. Messages are first
 * built as str objects, and the exception is set only if that worked, so a failed build leaves the
 * interpreter's own exception in place. Errors of operations, internal failures and wrong types
 * all end in these two setters. A parameter note can then be added to whatever exception is set.
 */
#include "binding/errors.hpp"

#include <cstdarg>

#include "binding/cached_objects.hpp"
#include "binding/py_ref.hpp"

namespace scan::binding {
namespace {

// The qualified name of a type; nullptr with no exception set when it cannot
// be read, or with the interpreter's MemoryError set when it ran out of memory.
PyObject* qualified_name(PyTypeObject* type) {
#if PY_VERSION_HEX >= 0x030B0000
    PyObject* name = PyType_GetQualName(type);
#else
    PyObject* name = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__qualname__");
#endif
    // A metaclass can make __qualname__ something other than a str, which the %U of the type error
    // could not format.
    if (name && PyUnicode_Check(name)) return name;
    Py_XDECREF(name);
    if (!PyErr_ExceptionMatches(PyExc_MemoryError)) PyErr_Clear();
    return nullptr;
}

}  // namespace

void set_error(PyObject* type, const char* message) {
    PyRef text(PyUnicode_FromString(message));
    if (text) PyErr_SetObject(type, text.get());
}

void set_error_format(PyObject* type, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    PyRef text(PyUnicode_FromFormatV(format, arguments));
    va_end(arguments);
    if (text) PyErr_SetObject(type, text.get());
}

PyObject* raise(const Error& error) {
    switch (error.kind) {
        case ErrorKind::value_error: set_error(PyExc_ValueError, error.message.c_str()); return nullptr;
        case ErrorKind::python_raised:
            // This kind relies on an exception already being set. Returning nullptr without one
            // would break the C API's contract, so that case gets an exception here.
            if (!PyErr_Occurred()) return raise_internal_failure("an operation failed without an exception");
            return nullptr;
    }
    return raise_internal_failure("unknown error kind");
}

PyObject* raise_internal_failure(const char* what) {
    PyObject* cls = internal_failure_class();
    if (cls) set_error(cls, what);
    return nullptr;
}

PyObject* object_creation_failed() {
    if (PyErr_Occurred()) return nullptr;
    return raise_internal_failure("the interpreter failed to create an object without an exception");
}

void set_wrong_type_error(PyObject* object, const char* expected_type) {
    if (object == Py_None) {
        set_error_format(PyExc_TypeError, "'None' is not an instance of '%s'", expected_type);
        return;
    }
    PyRef name(qualified_name(Py_TYPE(object)));
    if (!name && PyErr_Occurred()) return;  // out of memory: that is the error
    if (name)
        set_error_format(PyExc_TypeError, "'%U' object is not an instance of '%s'", name.get(), expected_type);
    else
        set_error_format(PyExc_TypeError, "'<failed to extract type name>' object is not an instance of '%s'",
                         expected_type);
}

void add_parameter_note(const char* parameter) {
#if PY_VERSION_HEX >= 0x030C0000
    // The exception is taken out of the thread state first, because Python code must not be called
    // while one is set. It has to be put back on the way out.
    PyRef exception(PyErr_GetRaisedException());
    if (!exception) return;
#else
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (!type) return;
    // Before 3.12 the fetched value may be missing or a bare argument rather than an instance;
    // normalizing makes the exception object that the method call needs.
    PyErr_NormalizeException(&type, &value, &traceback);
    PyRef exception_type(type);
    PyRef exception(value);
    PyRef exception_traceback(traceback);
    if (!exception) {
        PyErr_Restore(exception_type.release(), nullptr, exception_traceback.release());
        return;
    }
#endif
    PyObject* method = cached_name(CachedName::add_note);
    PyRef note(method ? PyUnicode_FromFormat("while processing '%s'", parameter) : nullptr);
    PyRef called(note ? PyObject_CallMethodOneArg(exception.get(), method, note.get()) : nullptr);
    // A failure at any of the three steps leaves called empty, and its own exception is dropped so
    // that the original can be restored. On 3.10 that is the usual path, as exceptions have no
    // add_note there.
    if (!called) PyErr_Clear();
#if PY_VERSION_HEX >= 0x030C0000
    PyErr_SetRaisedException(exception.release());
#else
    PyErr_Restore(exception_type.release(), exception.release(), exception_traceback.release());
#endif
}

}  // namespace scan::binding
