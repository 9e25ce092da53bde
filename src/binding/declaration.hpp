#pragma once

// A module function is declared once: its name, its entry, its parameters
// (kind and default) and its docstring. The argument binder reads the
// declaration, and the method table's documentation text, from which the
// interpreter takes __text_signature__ and __doc__, is composed from it at
// compile time. A declaration the binder cannot serve does not compile.

#include <Python.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace scan::binding {

inline constexpr std::size_t kMaxParameters = 4;

// Parameters are declared in this order, which is also their slot order.
enum class ParameterKind : unsigned char { positional_only, either, keyword_only };

struct Parameter {
    const char* name = nullptr;
    ParameterKind kind = ParameterKind::either;
    const char* default_text = nullptr;  // as the text signature shows it; nullptr when required
};

constexpr Parameter positional_only(const char* name, const char* default_text = nullptr) {
    return {name, ParameterKind::positional_only, default_text};
}
constexpr Parameter either(const char* name, const char* default_text = nullptr) {
    return {name, ParameterKind::either, default_text};
}
// Keyword-only parameters always have a default: the binder reports only
// missing positional ones.
constexpr Parameter keyword_only(const char* name, const char* default_text) {
    return {name, ParameterKind::keyword_only, default_text};
}

// The vectorcall-with-keywords form of a module function.
using Entry = PyObject* (*)(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames);

struct FunctionDeclaration {
    const char* name;
    Entry entry;
    const char* doc;  // the docstring body; empty leaves __doc__ None
    std::array<Parameter, kMaxParameters> parameters{};
    std::size_t parameter_count = 0;
    std::size_t positional_only_count = 0;
    std::size_t positional_count = 0;  // positional-only and either
    std::size_t required_positional = 0;

    consteval FunctionDeclaration(const char* function_name, Entry function_entry,
                                  std::initializer_list<Parameter> declared, const char* docstring = "")
        : name(function_name), entry(function_entry), doc(docstring) {
        // A throw reached here is not a constant expression: the build stops at it.
        if (declared.size() > kMaxParameters) throw "more parameters than kMaxParameters";
        for (const Parameter& p : declared) {
            if (!p.name || !*p.name) throw "a parameter without a name";
            // The binder compares keywords with names byte for byte as ASCII.
            for (const char* c = p.name; *c; ++c)
                if (!(*c == '_' || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
                    throw "a parameter name that is not an ASCII identifier";
            for (std::size_t i = 0; i < parameter_count; ++i)
                if (std::string_view(parameters[i].name) == p.name) throw "two parameters of one name";
            if (parameter_count && p.kind < parameters[parameter_count - 1].kind) throw "parameters out of kind order";
            if (p.kind != ParameterKind::keyword_only) {
                if (!p.default_text && positional_count != required_positional)
                    throw "a required positional parameter after one with a default";
                ++positional_count;
                if (!p.default_text) ++required_positional;
                if (p.kind == ParameterKind::positional_only) ++positional_only_count;
            } else if (!p.default_text) {
                throw "a required keyword-only parameter";
            }
            parameters[parameter_count++] = p;
        }
    }
};

// Writes the documentation text of f to out (when out is not nullptr) and
// returns its length: the text signature line, "--", an empty line and the
// docstring body, as the interpreter reads them.
constexpr std::size_t write_documentation(const FunctionDeclaration& f, char* out) {
    std::size_t length = 0;
    auto put = [&](std::string_view part) {
        for (char c : part) {
            if (out) out[length] = c;
            ++length;
        }
    };
    put(f.name);
    put("(");
    for (std::size_t i = 0; i < f.parameter_count; ++i) {
        const Parameter& p = f.parameters[i];
        if (i) put(", ");
        if (i == f.positional_count) put("*, ");
        put(p.name);
        if (p.default_text) {
            put("=");
            put(p.default_text);
        }
        if (i + 1 == f.positional_only_count) put(", /");
    }
    put(")\n--\n\n");
    put(f.doc);
    return length;
}

// The documentation text of a declared function, NUL-terminated.
template <const FunctionDeclaration& F>
inline constexpr auto kDocumentation = [] {
    std::array<char, write_documentation(F, nullptr) + 1> text{};
    write_documentation(F, text.data());
    return text;
}();

}  // namespace scan::binding
