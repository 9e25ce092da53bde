#pragma once

#include <Python.h>

#include <span>

namespace scan::lib {

// The module's functions, in the order the exec step adds them.
std::span<PyMethodDef> function_table();

}  // namespace scan::lib
