#pragma once

#include <Python.h>

namespace scan::binding {

// Process-wide objects, each created on first use and kept until the process
// ends. Creation is safe when several threads (or interpreters) get there at
// once, and never blocks. Each returns a borrowed reference, or nullptr with
// an exception set.

// Attribute names, and the keys of emoji_list's dictionaries.
enum class CachedName : unsigned char { dunder_name, dunder_all, add_note, emoji, match_start, match_end };

PyObject* cached_name(CachedName name);  // the str "__name__", "__all__", "add_note", "emoji", ...
PyObject* internal_failure_class();

}  // namespace scan::binding
