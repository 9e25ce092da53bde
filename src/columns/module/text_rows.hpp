#pragma once

// A bytes-like block of UTF-8 text seen as an Arrow large_string array
// without a copy: its rows are the block's lines (each with its line feed),
// runs of whole lines of about a given size, or the spans that given
// offsets mark. The object keeps the block's buffer until the last array
// exported from it is released, so a block of lines reaches the column
// functions as one array with no Python object per line.

#include <Python.h>

namespace scan::columns {

// The type TextRows, made for a module.
PyObject* make_text_rows_type(PyObject* module);

// The type ArrowBuffer, made for a module: one buffer of an array that
// arrow_buffers took, shown in place through the buffer protocol.
PyObject* make_arrow_buffer_type(PyObject* module);

// The buffers of an exported Arrow array (a pair of schema and array
// capsules, whose array it takes): (length, offset, null_count, buffers,
// children), a buffer being an ArrowBuffer of buffer_type or None, for
// Python code that reads a result with no Arrow library. Of the types the
// column functions give, and of no other.
PyObject* arrow_buffers(PyObject* buffer_type, PyObject* pair);

}  // namespace scan::columns
