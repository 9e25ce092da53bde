/*
 * Turns C++ values into new Python references, with created as the common check that turns a
 * failed creation into nullptr.
 */
#include "binding/results.hpp"

#include <limits>

namespace scan::binding {
PyObject* created(PyObject* object) { return object ? object : object_creation_failed(); }

PyObject* make_str(std::string_view utf8) {
    // Checked before the cast, which would make a larger size negative.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<Py_ssize_t>::max()))
        return raise_internal_failure("text too long for a str");
    return created(PyUnicode_FromStringAndSize(utf8.data(), static_cast<Py_ssize_t>(utf8.size())));
}

PyObject* make_bool(bool value) { return Py_NewRef(value ? Py_True : Py_False); }

PyObject* make_int(std::uint64_t value) { return created(PyLong_FromUnsignedLongLong(value)); }

PyObject* make_float(double value) { return created(PyFloat_FromDouble(value)); }

}  // namespace scan::binding
