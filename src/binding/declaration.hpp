#pragma once

// A module function is declared once: its name, its parameters and its
// docstrings. A parameter has a kind, a default, a converter and the field of
// the function's arguments struct that receives the converted value. The
// argument binder reads the declaration, each converter fills its field, and
// the method table's documentation text, from which the interpreter takes
// __text_signature__ and __doc__, is composed from it at compile time: _scan's
// own, and the public package's for its users, with its docstring and the
// defaults as literals. A declaration the binder cannot serve does not compile.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <tuple>

namespace scan::binding {

inline constexpr std::size_t kMaxParameters = 4;

// Parameters are declared in this order, which is also their slot order.
enum class ParameterKind : unsigned char { positional_only, either, keyword_only };

struct Parameter {
    const char* name = nullptr;
    ParameterKind kind = ParameterKind::either;
    const char* default_text = nullptr;  // as the text signature shows it; nullptr when required
    // As the public package's text signature shows it, where that differs: a
    // literal that _scan's shows as "..."; nullptr when it is default_text.
    const char* user_default_text = nullptr;
};

struct Docstrings {
    const char* own = "";   // the body of _scan's __doc__; empty leaves __doc__ None
    const char* user = "";  // the public package's docstring of the function; no part of _scan
};

// Whose documentation text: _scan's own, or the public package's for its users.
enum class Readers : unsigned char { own, user };

// What the binder and the documentation text read of a declaration.
struct FunctionDeclaration {
    const char* name;
    Docstrings docstrings;
    std::array<Parameter, kMaxParameters> parameters{};
    std::size_t parameter_count = 0;
    std::size_t positional_only_count = 0;
    std::size_t positional_count = 0;  // positional-only and either
    std::size_t required_positional = 0;

    consteval FunctionDeclaration(const char* function_name, std::initializer_list<Parameter> declared,
                                  Docstrings docs = {})
        : name(function_name), docstrings(docs) {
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
            if (p.user_default_text && !p.default_text) throw "a user's default for a required parameter";
            parameters[parameter_count++] = p;
        }
    }
};

// A parameter with the converter that reads its argument into field. A
// converter has a Value type and
//   static bool convert(PyObject* object, const char* parameter, Value& out);
//     false with the conversion error raised, its note naming parameter;
//   static void after_later_failure(const Value& value);
//     when a later parameter failed: raises the error of value instead, if
//     value turns out to be no valid argument after all (arguments fail in order).
// An absent argument leaves the field as the arguments struct initialises it,
// which is the default that default_text shows.
template <class Arguments, class ConverterType>
struct DeclaredParameter {
    using Converter = ConverterType;
    Parameter parameter;
    typename ConverterType::Value Arguments::*field;
};

template <class Converter, class Arguments>
consteval DeclaredParameter<Arguments, Converter> positional_only(typename Converter::Value Arguments::*field,
                                                                  const char* name,
                                                                  const char* default_text = nullptr) {
    return {{name, ParameterKind::positional_only, default_text}, field};
}
template <class Converter, class Arguments>
consteval DeclaredParameter<Arguments, Converter> either(typename Converter::Value Arguments::*field, const char* name,
                                                         const char* default_text = nullptr) {
    return {{name, ParameterKind::either, default_text}, field};
}
// Keyword-only parameters always have a default: the binder reports only
// missing positional ones.
template <class Converter, class Arguments>
consteval DeclaredParameter<Arguments, Converter> keyword_only(typename Converter::Value Arguments::*field,
                                                               const char* name, const char* default_text,
                                                               const char* user_default_text = nullptr) {
    return {{name, ParameterKind::keyword_only, default_text, user_default_text}, field};
}

// A declared function. Arguments holds the converted value of each parameter
// and runs the call: PyObject* Arguments::run(), a new reference or nullptr
// with the exception set.
template <class ArgumentsStruct, class... Converters>
struct Function {
    using Arguments = ArgumentsStruct;
    FunctionDeclaration declaration;
    std::tuple<DeclaredParameter<Arguments, Converters>...> parameters;
};

template <class Arguments, class... Converters>
consteval Function<Arguments, Converters...> declare(const char* name, Docstrings docstrings,
                                                     DeclaredParameter<Arguments, Converters>... parameters) {
    return {FunctionDeclaration(name, {parameters.parameter...}, docstrings), {parameters...}};
}

// Writes the documentation text of f for its readers to out (when out is not
// nullptr) and returns its length: the text signature line, "--", an empty
// line and the docstring body, as the interpreter reads them.
constexpr std::size_t write_documentation(const FunctionDeclaration& f, Readers readers, char* out) {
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
            put(readers == Readers::user && p.user_default_text ? p.user_default_text : p.default_text);
        }
        if (i + 1 == f.positional_only_count) put(", /");
    }
    put(")\n--\n\n");
    put(readers == Readers::user ? f.docstrings.user : f.docstrings.own);
    return length;
}

// The documentation text of f for its readers, NUL-terminated; kLength is
// write_documentation(f, readers, nullptr).
template <std::size_t kLength>
constexpr std::array<char, kLength + 1> documentation(const FunctionDeclaration& f, Readers readers) {
    std::array<char, kLength + 1> text{};
    write_documentation(f, readers, text.data());
    return text;
}

}  // namespace scan::binding
