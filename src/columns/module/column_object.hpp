#pragma once

// The Python object of a column function's result: its chunks as Arrow
// arrays, which it exports through the Arrow PyCapsule interface as often as
// asked (__arrow_c_stream__, __arrow_c_array__ for one chunk,
// __arrow_c_schema__), each export sharing the buffers.

#include <Python.h>

#include <memory>

#include "columns/column_output.hpp"

namespace scan::columns {

// The type, made for a module (its state keeps it).
PyObject* make_column_type(PyObject* module);

// A new Column of result, of the module's type; nullptr with an exception set.
PyObject* new_column(PyObject* type, std::shared_ptr<const ColumnResult> result);

}  // namespace scan::columns
