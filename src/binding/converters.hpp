#pragma once

// The converters that declarations name (declaration.hpp), one for each kind
// of parameter: each reads a bound argument into a plain value.

#include <Python.h>

#include <optional>
#include <string>
#include <utility>

#include "binding/conversions.hpp"
#include "binding/native_text.hpp"
#include "text/name_arguments.hpp"

namespace scan::binding::converters {

// The values of most converters are settled once converted.
struct Settled {
    template <class Value>
    static void after_later_failure(const Value&) {}
};

// A str, its surrogates looked for at once.
struct Text : Settled {
    using Value = NativeText;
    static bool convert(PyObject* object, const char* parameter, Value& out) {
        return convert_native_text(object, parameter, out, Surrogates::checked);
    }
};

// A str whose surrogates the operation's scan finds (Surrogates::left_to_scan),
// so a later argument's failure looks for them.
struct ScannedText {
    using Value = NativeText;
    static bool convert(PyObject* object, const char* parameter, Value& out) {
        return convert_native_text(object, parameter, out, Surrogates::left_to_scan);
    }
    static void after_later_failure(const Value& value) { fail_after(value); }
};

// A short str (a language code, a variant) as code points.
struct CodePoints : Settled {
    using Value = std::u32string;
    static bool convert(PyObject* object, const char* parameter, Value& out) {
        return convert_code_points(object, parameter, out);
    }
};

// None, meaning no text, or a short str as code points.
struct OptionalCodePoints : Settled {
    using Value = std::optional<std::u32string>;
    static bool convert(PyObject* object, const char* parameter, Value& out) {
        return convert_optional_code_points(object, parameter, out);
    }
};

// A tuple of two str: the opening and the closing delimiter.
struct DelimiterPair : Settled {
    using Value = text::Delimiters;
    static bool convert(PyObject* object, const char* parameter, Value& out) {
        CodePointPair pair;
        if (!convert_code_point_pair(object, parameter, pair)) return false;
        out = {std::move(pair.opening), std::move(pair.closing)};
        return true;
    }
};

// True or False, or a numpy boolean.
struct Flag : Settled {
    using Value = bool;
    static bool convert(PyObject* object, const char* parameter, Value& out) {
        return convert_flag(object, parameter, out);
    }
};

// Any object, borrowed, which the operation converts itself.
struct Object : Settled {
    using Value = PyObject*;
    static bool convert(PyObject* object, const char*, Value& out) {
        out = object;
        return true;
    }
};

}  // namespace scan::binding::converters
