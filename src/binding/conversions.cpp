#include "binding/conversions.hpp"

#include <cstring>

#include "binding/errors.hpp"
#include "binding/native_text.hpp"
#include "binding/py_ref.hpp"

namespace scan::binding {
namespace {

bool fail(const char* parameter) {
    add_parameter_note(parameter);
    return false;
}

bool has_str_value(PyObject* object, const char* value) {
    if (!object || !PyUnicode_Check(object)) return false;
    return PyUnicode_CompareWithASCIIString(object, value) == 0;
}

// A type attribute read from the type object itself. A type without it is
// simply not the type looked for: false, with value empty and no exception.
// Any other failure (MemoryError, an exception raised by a metaclass) is the
// call's: false with value empty and the exception set.
bool type_attribute(PyTypeObject* type, const char* name, PyRef& value) {
    value = PyRef(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), name));
    if (value) return true;
    if (PyErr_ExceptionMatches(PyExc_AttributeError)) PyErr_Clear();
    return false;
}

// Whether type is numpy's boolean; false with the exception set when reading
// its names failed.
bool is_numpy_bool_type(PyTypeObject* type) {
    PyRef module;
    if (!type_attribute(type, "__module__", module) || !has_str_value(module.get(), "numpy")) return false;
    PyRef name;
    if (!type_attribute(type, "__name__", name)) return false;
    return has_str_value(name.get(), "bool_") || has_str_value(name.get(), "bool");
}

}  // namespace

bool convert_optional_code_points(PyObject* object, const char* parameter, std::optional<std::u32string>& out) {
    out.reset();
    if (object == Py_None) return true;
    std::u32string text;
    if (!convert_code_points(object, parameter, text)) return false;
    out = std::move(text);
    return true;
}

bool convert_code_point_pair(PyObject* object, const char* parameter, CodePointPair& out) {
    if (!PyTuple_Check(object)) {
        set_wrong_type_error(object, "tuple");
        return fail(parameter);
    }
    Py_ssize_t size = PyTuple_GET_SIZE(object);
    if (size != 2) {
        set_error_format(PyExc_ValueError, "expected tuple of length 2, but got tuple of length %zd", size);
        return fail(parameter);
    }
    return convert_code_points(PyTuple_GET_ITEM(object, 0), parameter, out.opening) &&
           convert_code_points(PyTuple_GET_ITEM(object, 1), parameter, out.closing);
}

bool convert_flag(PyObject* object, const char* parameter, bool& out) {
    if (Py_IS_TYPE(object, &PyBool_Type)) {
        out = object == Py_True;
        return true;
    }
    PyTypeObject* type = Py_TYPE(object);
    if (!is_numpy_bool_type(type)) {
        if (!PyErr_Occurred()) set_wrong_type_error(object, "bool");
        return fail(parameter);
    }
    inquiry truth = type->tp_as_number ? type->tp_as_number->nb_bool : nullptr;
    if (!truth) {
        set_error_format(PyExc_TypeError, "object of type '%S' does not define a '__bool__' conversion",
                         reinterpret_cast<PyObject*>(type));
        return fail(parameter);
    }
    int value = truth(object);
    if (value < 0) return fail(parameter);
    out = value != 0;
    return true;
}

}  // namespace scan::binding
