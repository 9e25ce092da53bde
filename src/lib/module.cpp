// The module definition of _scan: multi-phase initialisation, no per-module
// state (the few cached objects are each interpreter's own, so the module
// loads in interpreters with a GIL of their own); the exec step adds the
// functions and the constants.

#include <Python.h>

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#include "binding/cached_objects.hpp"
#include "binding/errors.hpp"
#include "binding/py_ref.hpp"
#include "common/platform.hpp"
#include "database/language.hpp"
#include "lib/function_table.hpp"
#include "text/implementation.hpp"

namespace scan::lib {
namespace {

using binding::PyRef;

constexpr const char* kDatabaseVersion = "17.0.0";
// The definition and its name and doc slots must hold the very same pointers.
constexpr char kModuleName[] = "_scan";
constexpr char kModuleDoc[] = "";

// Appends the name to __all__ (creating the list on first use), then sets the
// attribute. Takes the value's reference.
bool add_named_value(PyObject* module, PyObject* name, PyObject* value_owned) {
    PyRef value(value_owned);
    if (!value) return false;
    PyObject* all_key = binding::cached_name(binding::CachedName::dunder_all);
    if (!all_key) return false;
    PyRef all(PyObject_GetAttr(module, all_key));
    if (!all) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
        PyErr_Clear();
        all = PyRef(PyList_New(0));
        if (!all || PyObject_SetAttr(module, all_key, all.get()) < 0) return false;
    } else if (!PyList_Check(all.get())) {
        binding::set_wrong_type_error(all.get(), "list");
        return false;
    }
    if (PyList_Append(all.get(), name) < 0) return false;
    return PyObject_SetAttr(module, name, value.get()) == 0;
}

bool add_named_value(PyObject* module, const char* name, PyObject* value_owned) {
    PyRef value(value_owned);
    PyRef key(PyUnicode_FromString(name));
    return value && key && add_named_value(module, key.get(), value.release());
}

bool add_functions(PyObject* module) {
    PyRef module_name(PyModule_GetNameObject(module));
    if (!module_name) return false;
    PyObject* name_key = binding::cached_name(binding::CachedName::dunder_name);
    if (!name_key) return false;
    for (PyMethodDef& def : function_table()) {
        PyRef function(PyCMethod_New(&def, nullptr, module_name.get(), nullptr));
        if (!function) return false;
        PyRef name(PyObject_GetAttr(function.get(), name_key));
        if (!name) return false;
        if (!PyUnicode_Check(name.get())) {
            binding::set_wrong_type_error(name.get(), "str");
            return false;
        }
        if (!add_named_value(module, name.get(), function.release())) return false;
    }
    return true;
}

PyObject* language_list() {
    auto codes = db::language_codes();
    PyRef list(PyList_New(static_cast<Py_ssize_t>(codes.size())));
    if (!list) return nullptr;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        PyObject* code = PyUnicode_FromStringAndSize(codes[i].data(), static_cast<Py_ssize_t>(codes[i].size()));
        if (!code) return nullptr;
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), code);
    }
    return list.release();
}

// The text kernels' implementation, as the environment asks or the best the
// processor runs (text/implementation.hpp); a name it cannot run fails the import.
bool choose_implementation() {
    const Status chosen = text::choose_implementation_from_environment();
    if (!chosen.ok()) PyErr_SetString(PyExc_ImportError, chosen.error().message.c_str());
    return chosen.ok();
}

int exec_module(PyObject* module) {
    bool ok = choose_implementation() && add_functions(module) &&
              add_named_value(module, "LANGUAGES", language_list()) &&
              add_named_value(module, "UNICODE_VERSION", PyUnicode_FromString(kDatabaseVersion));
    return ok ? 0 : -1;
}

#ifdef Py_mod_abi
// ABI-info format 1.0; flags 2: the full API of the build with a GIL.
PyABIInfo abi_info = {1, 0, 2, 0, 0};
#endif

PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
#ifdef Py_mod_abi
    {Py_mod_abi, &abi_info},
#endif
#ifdef Py_mod_multiple_interpreters
    {Py_mod_multiple_interpreters, Py_MOD_PER_INTERPRETER_GIL_SUPPORTED},
#endif
#ifdef Py_mod_gil
    {Py_mod_gil, Py_MOD_GIL_NOT_USED},
#endif
#ifdef Py_mod_name
    {Py_mod_name, const_cast<char*>(kModuleName)},
    {Py_mod_doc, const_cast<char*>(kModuleDoc)},
#endif
    {0, nullptr},
};

// clang-format off
PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    kModuleName,
    kModuleDoc,
    0,
    nullptr,
    slots,
    nullptr,
    nullptr,
    nullptr,
};
// clang-format on

}  // namespace
}  // namespace scan::lib

PyMODINIT_FUNC PyInit__scan(void) { return PyModuleDef_Init(&scan::lib::definition); }

#ifdef Py_mod_abi
#ifdef Py_slot_end
// The interpreter reads the hook's array as PySlot entries: a 16-bit id, 16-bit flags, a
// 32-bit reserved field, then the value. A PyModuleDef_Slot reads as the same entry with
// no flags where both have one size and one value offset and the int's low half comes
// first; the reserved field is its zero padding.
static_assert(sizeof(PyModuleDef_Slot) == sizeof(PySlot) &&
              offsetof(PyModuleDef_Slot, value) == offsetof(PySlot, sl_ptr));
static_assert(std::endian::native == std::endian::little);
#endif
// Interpreters that load modules through the export hook take the slots directly.
extern "C" SCAN_EXPORT PyModuleDef_Slot* PyModExport__scan(void) { return scan::lib::slots; }
#endif
