/*
 * Three capsule destructors share one template, which differs by struct type and capsule name; a
 * null release callback marks contents already moved out, so just the struct is deleted.
 */
#include "columns/module/arrow_capsules.hpp"

#include "columns/arrow_interface.hpp"

namespace scan::columns {
namespace {

template <class Struct>
void free_capsule(PyObject* capsule, const char* name) {
    auto* held = static_cast<Struct*>(PyCapsule_GetPointer(capsule, name));
    if (!held) {
        // A destructor has no caller to report to, so the lookup's exception is dropped.
        PyErr_Clear();
        return;
    }
    if (held->release) held->release(held);
    delete held;
}

}  // namespace

void schema_capsule_free(PyObject* capsule) { free_capsule<ArrowSchema>(capsule, "arrow_schema"); }
void array_capsule_free(PyObject* capsule) { free_capsule<ArrowArray>(capsule, "arrow_array"); }
void stream_capsule_free(PyObject* capsule) { free_capsule<ArrowArrayStream>(capsule, "arrow_array_stream"); }

}  // namespace scan::columns
