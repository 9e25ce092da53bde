/*
 * Settles from a str's stored code units whether it is plain, and builds the strs that scans
 * return. convert_scanned_text makes this test first and asks convert_text for the UTF-8 form only
 * when it fails. rewritten_str then has to look at the plain flag before it compares, since the
 * empty utf8 of a plain text would equal an empty output.
 */
#include "binding/plain_text.hpp"

#include <cstring>

#include "binding/conversions.hpp"
#include "binding/results.hpp"
#include "text/plain_text.hpp"

namespace scan::binding {
namespace {

bool is_plain_str(PyObject* str) {
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(str) < 0) {
        PyErr_Clear();  // the UTF-8 conversion reports the failure
        return false;
    }
#endif
    if (PyUnicode_IS_ASCII(str)) return true;
    auto count = static_cast<std::size_t>(PyUnicode_GET_LENGTH(str));
    switch (PyUnicode_KIND(str)) {
        case PyUnicode_1BYTE_KIND: return text::is_plain_text(PyUnicode_1BYTE_DATA(str), count);
        case PyUnicode_2BYTE_KIND: return text::is_plain_text(PyUnicode_2BYTE_DATA(str), count);
        default: return text::is_plain_text(PyUnicode_4BYTE_DATA(str), count);
    }
}

}  // namespace

bool convert_scanned_text(PyObject* object, const char* parameter, ScannedText& out) {
    out = ScannedText{object, false, {}};
    if (PyUnicode_Check(object) && is_plain_str(object)) {
        out.plain = true;
        return true;
    }
    return convert_text(object, parameter, out.utf8);
}

PyObject* copy_of_str(PyObject* str) {
    Py_ssize_t length = PyUnicode_GET_LENGTH(str);
    // The maximum is that of the str's own kind, so the copy gets the same width per character and
    // the raw copy below fits.
    PyObject* copy = created(PyUnicode_New(length, PyUnicode_MAX_CHAR_VALUE(str)));
    if (!copy) return nullptr;
    std::memcpy(PyUnicode_DATA(copy), PyUnicode_DATA(str), static_cast<std::size_t>(length) * PyUnicode_KIND(str));
    return copy;
}

PyObject* rewritten_str(const ScannedText& text, const std::string& output) {
    if (!text.plain && output == text.utf8) return copy_of_str(text.str);
    return make_str(output);
}

}  // namespace scan::binding
