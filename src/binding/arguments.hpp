#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "binding/call_guard.hpp"
#include "binding/declaration.hpp"
#include "common/platform.hpp"

namespace scan::binding {

// A call's arguments by parameter slot (borrowed references; nullptr for an
// absent parameter), in declaration order.
using Slots = std::array<PyObject*, kMaxParameters>;

// Fills slots from a vectorcall argument vector. On failure raises the
// binding TypeError and returns false.
bool bind_arguments(const FunctionDeclaration& function, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames,
                    Slots& slots);

namespace detail {

// The function of index kIndex of a tuple of declared functions, as a
// constant that templates can take.
template <const auto& kFunctions, std::size_t kIndex>
struct Declared {
    static constexpr const auto& function = std::get<kIndex>(kFunctions);
    using Arguments = typename std::decay_t<decltype(function)>::Arguments;
    static constexpr std::size_t kParameterCount = std::tuple_size_v<decltype(function.parameters)>;

    template <std::size_t kParameter>
    using Converter = typename std::tuple_element_t<kParameter, decltype(function.parameters)>::Converter;

    // The field of the arguments struct that the parameter fills.
    template <std::size_t kParameter>
    static auto& field(Arguments& arguments) {
        return arguments.*std::get<kParameter>(function.parameters).field;
    }
    template <std::size_t kParameter>
    static const auto& field(const Arguments& arguments) {
        return arguments.*std::get<kParameter>(function.parameters).field;
    }
    template <std::size_t kParameter>
    static constexpr const char* name() {
        return std::get<kParameter>(function.parameters).parameter.name;
    }
};

template <class D, std::size_t kFailed, std::size_t... kLastFirst>
void after_failure(const typename D::Arguments& arguments, std::index_sequence<kLastFirst...>) {
    // The earlier parameters from the last to the first, so that of two
    // invalid ones the first raises its error last, and wins.
    (D::template Converter<kFailed - 1 - kLastFirst>::after_later_failure(
         D::template field<kFailed - 1 - kLastFirst>(arguments)),
     ...);
}

template <class D, std::size_t kIndex>
bool convert_parameter(const Slots& slots, typename D::Arguments& arguments) {
    if (!slots[kIndex]) return true;
    if (D::template Converter<kIndex>::convert(slots[kIndex], D::template name<kIndex>(),
                                               D::template field<kIndex>(arguments)))
        return true;
    after_failure<D, kIndex>(arguments, std::make_index_sequence<kIndex>{});
    return false;
}

template <class D, std::size_t... kIndex>
bool convert_parameters(const Slots& slots, typename D::Arguments& arguments, std::index_sequence<kIndex...>) {
    return (convert_parameter<D, kIndex>(slots, arguments) && ...);
}

}  // namespace detail

// The body of the entry of the function of index kIndex in kFunctions: binds
// the arguments, converts each present one in declaration order into the
// function's arguments struct (the first failure ends the call) and runs it,
// under guarded_call.
template <const auto& kFunctions, std::size_t kIndex>
SCAN_ALWAYS_INLINE PyObject* call_declared(PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    using D = detail::Declared<kFunctions, kIndex>;
    return guarded_call([&]() -> PyObject* {
        Slots slots;
        if (!bind_arguments(D::function.declaration, args, nargsf, kwnames, slots)) return nullptr;
        typename D::Arguments arguments;
        if (!detail::convert_parameters<D>(slots, arguments, std::make_index_sequence<D::kParameterCount>{}))
            return nullptr;
        return arguments.run();
    });
}

}  // namespace scan::binding
