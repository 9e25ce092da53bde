#include "lib/function_table.hpp"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "binding/arguments.hpp"
#include "binding/functions.hpp"

namespace scan::lib {
namespace {

template <std::size_t kIndex>
PyObject* entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return binding::call_declared<binding::kFunctions, kIndex>(args, nargsf, kwnames);
}

template <std::size_t kIndex>
constexpr const binding::FunctionDeclaration& declaration = std::get<kIndex>(binding::kFunctions).declaration;

template <std::size_t kIndex>
constexpr auto kDocumentation =
    binding::documentation<binding::write_documentation(declaration<kIndex>, nullptr)>(declaration<kIndex>);

template <std::size_t kIndex>
PyMethodDef method() {
    return {declaration<kIndex>.name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(entry<kIndex>)),
            METH_FASTCALL | METH_KEYWORDS | METH_STATIC, kDocumentation<kIndex>.data()};
}

template <std::size_t... kIndex>
std::array<PyMethodDef, sizeof...(kIndex)> methods(std::index_sequence<kIndex...>) {
    return {method<kIndex>()...};
}

// In the order of the declarations, which the exec step keeps.
std::array<PyMethodDef, binding::kFunctionCount> functions =
    methods(std::make_index_sequence<binding::kFunctionCount>{});

}  // namespace

std::span<PyMethodDef> function_table() { return functions; }

}  // namespace scan::lib
