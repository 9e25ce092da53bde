#pragma once

#include <Python.h>

namespace scan::binding {

// Process-wide objects, each created on first use and kept until the process
// ends. Creation is safe when several threads (or interpreters) get there at
// once, and never blocks. Each returns a borrowed reference, or nullptr with
// an exception set.
PyObject* name_key();      // "__name__"
PyObject* all_key();       // "__all__"
PyObject* add_note_key();  // "add_note"
PyObject* internal_failure_class();

}  // namespace scan::binding
