/*
 * Builds the module's method table as static data: the index sequence makes one PyMethodDef per
 * declaration, each pointing at an entry instance with its index compiled in.
 */
#include "lib/function_table.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "binding/arguments.hpp"
#include "binding/functions.hpp"
#include "binding/method_entry.hpp"

namespace scan::lib {
namespace {

template <std::size_t kIndex>
PyObject* entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return binding::call_declared<binding::kFunctions, kIndex>(args, nargsf, kwnames);
}

template <std::size_t kIndex>
PyMethodDef method() {
    // The entry takes four arguments, unlike PyCFunction; the cast by way of void (*)() keeps
    // compilers from warning about mismatched function types.
    return binding::method_entry<binding::kFunctions, kIndex, binding::Readers::own>(
        reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(entry<kIndex>)));
}

template <std::size_t... kIndex>
std::array<PyMethodDef, sizeof...(kIndex)> methods(std::index_sequence<kIndex...>) {
    return {method<kIndex>()...};
}

// In the order of the declarations, which the exec step keeps.
std::array<PyMethodDef, binding::kFunctionCount> functions =
    methods(std::make_index_sequence<binding::kFunctionCount>{});

}  // namespace

// Function objects keep pointers into this array, so it must outlive them.
std::span<PyMethodDef> function_table() { return functions; }

}  // namespace scan::lib
