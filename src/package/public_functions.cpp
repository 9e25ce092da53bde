// emoji_scan._functions: _scan's functions as the public package shows them.
// Each entry runs the very C function of _scan's entry, read from _scan's
// function object, so a call binds, converts, fails and costs exactly as
// _scan's does and the database stays in _scan's library alone; the
// package's own are the function's __module__ and its documentation text,
// composed from the same declaration with the users' docstring and the
// defaults as literals.

#include <Python.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <utility>

#include "binding/functions.hpp"
#include "binding/method_entry.hpp"
#include "binding/py_ref.hpp"

namespace scan::package {
namespace {

using binding::PyRef;

template <std::size_t kIndex>
PyMethodDef method() {
    static_assert(*binding::kDeclaration<binding::kFunctions, kIndex>.docstrings.user,
                  "every function has a docstring for the package's users");
    // The C function is _scan's, known once _scan is imported.
    return binding::method_entry<binding::kFunctions, kIndex, binding::Readers::user>(nullptr);
}

template <std::size_t... kIndex>
std::array<PyMethodDef, sizeof...(kIndex)> methods(std::index_sequence<kIndex...>) {
    return {method<kIndex>()...};
}

// In the order of the declarations. The entries' C functions are written
// once, by the first exec step of the process, before any function object
// refers to them; later ones only compare.
std::array<PyMethodDef, binding::kFunctionCount> functions =
    methods(std::make_index_sequence<binding::kFunctionCount>{});
std::once_flag entries_written;

using Entries = std::array<PyCFunction, binding::kFunctionCount>;

// The C function of each of _scan's entries; false with ImportError raised
// when an attribute of _scan is not the function that _scan declares.
bool read_entries(Entries& entries) {
    PyRef scan(PyImport_ImportModule("_scan"));
    if (!scan) return false;
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const char* name = functions[i].ml_name;
        PyRef function(PyObject_GetAttrString(scan.get(), name));
        if (!function) return false;
        const bool entry = PyCFunction_Check(function.get()) && !PyCFunction_GetSelf(function.get()) &&
                           PyCFunction_GetFlags(function.get()) == binding::kEntryFlags;
        PyRef own_name(entry ? PyObject_GetAttrString(function.get(), "__name__") : nullptr);
        if (entry && !own_name) return false;
        if (!entry || !PyUnicode_Check(own_name.get()) || PyUnicode_CompareWithASCIIString(own_name.get(), name) != 0) {
            PyErr_Format(PyExc_ImportError, "_scan.%s is not the function that _scan declares", name);
            return false;
        }
        entries[i] = PyCFunction_GetFunction(function.get());
    }
    return true;
}

// The package of the module: the name before its last dot.
PyObject* package_name(PyObject* module) {
    PyRef name(PyModule_GetNameObject(module));
    if (!name) return nullptr;
    const Py_ssize_t length = PyUnicode_GetLength(name.get());
    const Py_ssize_t dot = PyUnicode_FindChar(name.get(), '.', 0, length, -1);
    if (dot == -2) return nullptr;
    return dot < 0 ? name.release() : PyUnicode_Substring(name.get(), 0, dot);
}

int exec_module(PyObject* module) {
    Entries entries{};
    if (!read_entries(entries)) return -1;
    std::call_once(entries_written, [&] {
        for (std::size_t i = 0; i < functions.size(); ++i) functions[i].ml_meth = entries[i];
    });
    for (std::size_t i = 0; i < functions.size(); ++i) {
        if (functions[i].ml_meth != entries[i]) {
            PyErr_SetString(PyExc_ImportError,
                            "_scan is another library here than where emoji_scan first found it in this process");
            return -1;
        }
    }
    PyRef owner(package_name(module));
    if (!owner) return -1;
    for (PyMethodDef& def : functions) {
        PyRef function(PyCMethod_New(&def, nullptr, owner.get(), nullptr));
        if (!function || PyModule_AddObjectRef(module, def.ml_name, function.get()) < 0) return -1;
    }
    return 0;
}

// No state of its own: the entries are process-wide and the same in every
// interpreter, so interpreters with a GIL of their own may load it, and like
// _scan's functions they need no GIL.
PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
#ifdef Py_mod_multiple_interpreters
    {Py_mod_multiple_interpreters, Py_MOD_PER_INTERPRETER_GIL_SUPPORTED},
#endif
#ifdef Py_mod_gil
    {Py_mod_gil, Py_MOD_GIL_NOT_USED},
#endif
    {0, nullptr},
};

PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    "emoji_scan._functions",
    "The functions of _scan with the documentation of emoji_scan.",
    0,
    nullptr,
    slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace scan::package

PyMODINIT_FUNC PyInit__functions() { return PyModuleDef_Init(&scan::package::definition); }
