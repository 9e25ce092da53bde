#pragma once

#include <Python.h>

// The module functions, in vectorcall-with-keywords form. Each binds and
// converts its arguments, runs its operation and converts the result.

namespace scan::binding {

#define SCAN_ENTRY(name) PyObject* name(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames)

SCAN_ENTRY(demojize_entry);
SCAN_ENTRY(emojize_entry);
SCAN_ENTRY(replace_emoji_entry);
SCAN_ENTRY(emoji_list_entry);
SCAN_ENTRY(distinct_emoji_list_entry);
SCAN_ENTRY(emoji_count_entry);
SCAN_ENTRY(is_emoji_entry);
SCAN_ENTRY(purely_emoji_entry);
SCAN_ENTRY(version_entry);
SCAN_ENTRY(get_emoji_by_name_entry);
SCAN_ENTRY(emoji_status_entry);

#undef SCAN_ENTRY

}  // namespace scan::binding
