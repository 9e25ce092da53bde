#pragma once

#include <Python.h>

#include <array>
#include <cstddef>

namespace scan::binding {

// Objects of the calling interpreter, each interpreter its own: an object
// belongs to the interpreter that made it, and an interpreter with a GIL of
// its own may not touch another's. They are made together on the
// interpreter's first use and released when it ends. Making them is safe when
// several threads get there at once. Each returns a borrowed reference, or
// nullptr with an exception set.

// Attribute names, and the keys of emoji_list's dictionaries.
enum class CachedName : unsigned char { dunder_name, dunder_all, add_note, emoji, match_start, match_end };

struct CachedNames {
    std::array<PyObject*, 6> by_name{};  // by CachedName
    PyObject* operator[](CachedName name) const { return by_name[static_cast<std::size_t>(name)]; }
};

PyObject* cached_name(CachedName name);  // the str "__name__", "__all__", "add_note", "emoji", ...
const CachedNames* cached_names();       // all of them from one lookup, for a call that needs several
PyObject* internal_failure_class();

}  // namespace scan::binding
