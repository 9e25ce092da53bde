/*
 * Reads str arguments as pointers into the str's own storage, and builds result strs in a StrSink.
 * A NativeText borrows both the object and its data, so the argument must outlive it. Surrogates
 * are looked for on reading or left to the operation's scan; in both cases the same helper raises
 * the error, with the note for the parameter stored in the NativeText.
 */
#include "binding/native_text.hpp"

#include <cstring>
#include <utility>

#include "binding/errors.hpp"
#include "binding/results.hpp"
#include "common/result.hpp"
#include "text/unit_kernels.hpp"

namespace scan::binding {
namespace {

bool holds_surrogate(const NativeText& text) {
    return text.visit([](auto units) { return text::has_surrogate(units); });
}

// A lone surrogate has no UTF-8 form: asking for it raises the interpreter's
// own error, exactly as the conversion of any argument does, and caches
// nothing on the str.
void set_surrogate_error(PyObject* str) {
    Py_ssize_t length = 0;
    // The call is made for its failure, which sets the UnicodeEncodeError; success would
    // contradict the surrogate already found.
    if (PyUnicode_AsUTF8AndSize(str, &length)) internal_failure("a str with a surrogate has a UTF-8 form");
}

bool with_note(bool ok, const char* parameter) {
    if (!ok && parameter) add_parameter_note(parameter);
    return ok;
}

bool read(PyObject* object, NativeText& out, Surrogates surrogates) {
    if (!PyUnicode_Check(object)) {
        set_wrong_type_error(object, "str");
        return false;
    }
#if PY_VERSION_HEX < 0x030C0000
    // Before 3.12 a legacy str may not have its compact form yet, and the kind, data and length
    // macros below need it.
    if (PyUnicode_READY(object) < 0) return false;
#endif
    out.str = object;
    out.kind = PyUnicode_KIND(object);
    out.data = PyUnicode_DATA(object);
    out.length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
    out.top = PyUnicode_MAX_CHAR_VALUE(object);
    if (surrogates == Surrogates::checked && holds_surrogate(out)) {
        set_surrogate_error(object);
        return false;
    }
    return true;
}

}  // namespace

bool convert_native_text(PyObject* object, const char* parameter, NativeText& out, Surrogates surrogates) {
    // Stored before reading, so that an error raised later from the scan can still name the
    // parameter.
    out.parameter = parameter;
    return with_note(read(object, out, surrogates), parameter);
}

bool read_native_text(PyObject* object, NativeText& out) {
    out.parameter = nullptr;
    return read(object, out, Surrogates::checked);
}

PyObject* raise_surrogate_error(const NativeText& text) {
    set_surrogate_error(text.str);
    with_note(false, text.parameter);
    return nullptr;
}

bool check_surrogates(const NativeText& text) {
    if (!holds_surrogate(text)) return true;
    raise_surrogate_error(text);
    return false;
}

PyObject* fail_after(const NativeText& text) {
    if (holds_surrogate(text)) {
        // The later argument's exception is dropped before the interpreter is asked to raise the
        // surrogate error.
        PyErr_Clear();
        return raise_surrogate_error(text);
    }
    return nullptr;
}

bool convert_code_points(PyObject* object, const char* parameter, std::u32string& out) {
    NativeText text;
    if (!convert_native_text(object, parameter, text)) return false;
    out.clear();
    text.visit([&](auto units) { out.assign(units.begin(), units.end()); });
    return true;
}

PyObject* copy_of_str(PyObject* str) {
    Py_ssize_t length = PyUnicode_GET_LENGTH(str);
    PyObject* copy = created(PyUnicode_New(length, PyUnicode_MAX_CHAR_VALUE(str)));
    if (!copy) return nullptr;
    // The copy is made with the source's maximum character, so both have the same kind and the
    // bytes match: 3 units of kind 2 are 6 bytes.
    std::memcpy(PyUnicode_DATA(copy), PyUnicode_DATA(str), static_cast<std::size_t>(length) * PyUnicode_KIND(str));
    return copy;
}

bool StrSink::resize(std::size_t length) {
    // On failure the str is left as it was, and still ours.
    PyObject* str = str_.get();
    if (PyUnicode_Resize(&str, static_cast<Py_ssize_t>(length)) < 0) return false;
    // On success the resize may have moved the str and consumed the old reference, so the old
    // pointer is let go without a decref and the returned one adopted.
    str_.release();
    str_ = PyRef(str);
    return true;
}

bool StrSink::grow(std::size_t, std::size_t capacity) { return resize(capacity); }

bool StrSink::widen(std::size_t used, std::size_t capacity, std::uint32_t top) {
    PyRef wider(created(PyUnicode_New(static_cast<Py_ssize_t>(capacity), top)));
    if (!wider) return false;
    // Only the used units are carried over; the rest of the capacity stays unwritten. The old str
    // is replaced after the copy, so a failed allocation leaves it intact.
    visit_units(str_.get(), [&](const auto* from) {
        visit_units(wider.get(), [&](auto* to) { text::copy_units(from, used, to); });
    });
    str_ = std::move(wider);
    return true;
}

}  // namespace scan::binding
