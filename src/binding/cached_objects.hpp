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
// The keys of emoji_list's dictionaries.
PyObject* emoji_key();        // "emoji"
PyObject* match_start_key();  // "match_start"
PyObject* match_end_key();    // "match_end"
PyObject* internal_failure_class();

}  // namespace scan::binding
