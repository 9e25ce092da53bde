#pragma once

// Text arguments read in the str's own fixed-width form (common/code_unit.hpp),
// and result strs written directly in the form they need: neither passes
// through UTF-8, so no call leaves a UTF-8 form on an argument.

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "binding/errors.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "common/code_unit.hpp"
#include "common/result.hpp"
#include "text/rewrite.hpp"

namespace scan::binding {

static_assert(PyUnicode_1BYTE_KIND == 1 && PyUnicode_2BYTE_KIND == 2 && PyUnicode_4BYTE_KIND == 4,
              "a str's kind is the width of its unit, which visit_width takes");

struct NativeText {
    PyObject* str = nullptr;          // borrowed
    int kind = PyUnicode_1BYTE_KIND;  // the width of a unit in bytes: 1, 2 or 4
    const void* data = nullptr;
    std::size_t length = 0;
    std::uint32_t top = 0x7F;         // the largest code point its form can hold: 0x7F, 0xFF, 0xFFFF or 0x10FFFF
    const char* parameter = nullptr;  // what the notes of its errors name; nullptr for no note

    // Calls operation with the units as a span of the width of the form.
    template <class Operation>
    decltype(auto) visit(Operation operation) const {
        return visit_width(static_cast<std::size_t>(kind), [&]<class Unit>(std::type_identity<Unit>) {
            return operation(std::span<const Unit>(static_cast<const Unit*>(data), length));
        });
    }
    AnyUnits any_units() const {
        return visit_width(static_cast<std::size_t>(kind), [&]<class Unit>(std::type_identity<Unit>) {
            return AnyUnits(std::span<const Unit>(static_cast<const Unit*>(data), length));
        });
    }
};

// When a text argument's surrogates are looked for: at once, or by the scan
// of the operation, which stops at the first (text/kernels/stop_finder.hpp).
enum class Surrogates : unsigned char { checked, left_to_scan };

// Reads a str (or subclass) argument of parameter. A wrong type fails with the
// type error; with Surrogates::checked, a lone surrogate fails with the
// interpreter's UnicodeEncodeError, as the UTF-8 conversion would. Either
// carries the note for parameter.
bool convert_native_text(PyObject* object, const char* parameter, NativeText& out,
                         Surrogates surrogates = Surrogates::checked);

// The same without a note.
bool read_native_text(PyObject* object, NativeText& out);

// Raises the error of a text that holds a surrogate (with the note for its
// parameter, if any); returns nullptr.
PyObject* raise_surrogate_error(const NativeText& text);

// Looks now for the surrogates of a text that were left to the scan; false
// with its error raised when it holds one.
bool check_surrogates(const NativeText& text);

// After a later argument of the call failed, with its exception set: a text
// whose surrogates were left to the scan may hold one, whose error then comes
// first, as arguments fail in order. Returns nullptr.
PyObject* fail_after(const NativeText& text);

// The code points of a str argument (language, a delimiter, variant), with
// the note for parameter on failure; short arguments, read once a call.
bool convert_code_points(PyObject* object, const char* parameter, std::u32string& out);

// A new str equal to str, copied from its own representation.
PyObject* copy_of_str(PyObject* str);

// A new str of units (code points) of any width, in the narrowest form.
template <CodeUnit Unit>
PyObject* str_of_units(std::span<const Unit> units) {
    constexpr int kind = sizeof(Unit) == 1   ? PyUnicode_1BYTE_KIND
                         : sizeof(Unit) == 2 ? PyUnicode_2BYTE_KIND
                                             : PyUnicode_4BYTE_KIND;
    return created(PyUnicode_FromKindAndData(kind, units.data(), static_cast<Py_ssize_t>(units.size())));
}

// Calls operation with the units of str, a str of this module's own making
// that is not yet shared, as a pointer of the width of its form.
template <class Operation>
decltype(auto) visit_units(PyObject* str, Operation operation) {
    return visit_width(PyUnicode_KIND(str), [&]<class Unit>(std::type_identity<Unit>) {
        return operation(static_cast<Unit*>(PyUnicode_DATA(str)));
    });
}

// The sink of text/rewrite.hpp over a result str: a new str, owned until
// taken, resized in place (a realloc, which moves a large block by remapping
// its pages, with no copy) and moved into a new str when a wider form is
// needed, since the interpreter keeps each form in a layout of its own. Every
// failure is the interpreter's MemoryError, set.
class StrSink {
public:
    // Inline, as start and finish are all of a copy of a short text.
    bool start(std::size_t capacity, std::uint32_t top) {
        str_ = PyRef(created(PyUnicode_New(static_cast<Py_ssize_t>(capacity), top)));
        return static_cast<bool>(str_);
    }
    bool grow(std::size_t used, std::size_t capacity);
    bool widen(std::size_t used, std::size_t capacity, std::uint32_t top);
    bool finish(std::size_t used) {
        return static_cast<std::size_t>(PyUnicode_GET_LENGTH(str_.get())) == used || resize(used);
    }

    template <CodeUnit Out>
    Out* units() const {
        return static_cast<Out*>(PyUnicode_DATA(str_.get()));
    }

    // The result, once finished.
    PyObject* take() { return str_.release(); }

private:
    bool resize(std::size_t length);

    PyRef str_;
};

// The str that a rewrite of the text layer writes of text:
// rewrite(units, sink, status) writes it into a StrSink and tells how it
// ended (text/rewrite.hpp). The result, or nullptr with the text's
// surrogate error or the rewrite's own error raised.
template <class Rewrite>
PyObject* str_written_by(const NativeText& text, Rewrite rewrite) {
    return text.visit([&](auto units) -> PyObject* {
        StrSink result;
        Status status = Done{};
        switch (rewrite(units, result, status)) {
            case text::RewriteEnd::written: return result.take();
            case text::RewriteEnd::surrogate: return raise_surrogate_error(text);
            case text::RewriteEnd::failed: break;
        }
        return raise(status.error());
    });
}

}  // namespace scan::binding
