#pragma once

// The destructors of the Arrow PyCapsules this module hands out: a capsule
// that a consumer never took releases its struct, then frees it. A capsule
// whose name does not match is left as it is.

#include <Python.h>

namespace scan::columns {

void schema_capsule_free(PyObject* capsule);
void array_capsule_free(PyObject* capsule);
void stream_capsule_free(PyObject* capsule);

}  // namespace scan::columns
