#pragma once

#include <Python.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "common/result.hpp"

namespace scan::columns {

// Runs the body of a function of the column module: a C++ exception never
// crosses into the interpreter; a failed allocation becomes MemoryError, a
// broken invariant a SystemError that says so.
template <class Body>
PyObject* guarded_call(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    } catch (const std::length_error&) {
        return PyErr_NoMemory();
    } catch (const std::exception& failure) {
        PyErr_Format(PyExc_SystemError, "emoji_scan found its own state inconsistent: %s", failure.what());
        return nullptr;
    } catch (...) {
        PyErr_SetString(PyExc_SystemError, "emoji_scan found its own state inconsistent: unknown C++ exception");
        return nullptr;
    }
}

}  // namespace scan::columns
