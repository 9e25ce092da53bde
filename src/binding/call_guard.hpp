#pragma once

#include <Python.h>

#include <exception>
#include <new>
#include <stdexcept>

#include "binding/errors.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"

namespace scan::binding {

// Runs the body of a module function. C++ exceptions never cross into the
// interpreter: a failed allocation becomes MemoryError, a broken invariant
// the internal failure. Inline: it is the frame of every call.
template <class Body>
SCAN_ALWAYS_INLINE PyObject* guarded_call(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    } catch (const std::length_error&) {
        return PyErr_NoMemory();
    } catch (const InternalFailure& failure) {
        return raise_internal_failure(failure.what());
    } catch (const std::exception& unexpected) {
        return raise_internal_failure(unexpected.what());
    } catch (...) {
        return raise_internal_failure("unknown C++ exception");
    }
}

}  // namespace scan::binding
