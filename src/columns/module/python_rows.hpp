#pragma once

// A row through a Python function of one str that returns a str: the rows
// of replace_emoji with a callable, each through the module's replace_emoji
// bound to it, so that the callable sees what it sees there, in row order.

#include <Python.h>

#include <memory>

#include "columns/row_operations.hpp"

namespace scan::columns {

// The function is borrowed, and must outlive the operation.
std::unique_ptr<RowOperation> python_string_operation(PyObject* function);

}  // namespace scan::columns
