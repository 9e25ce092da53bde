/*
 * Raises broken invariants as InternalFailure, and replaces a caller's Status with an error.
 */
#include "common/result.hpp"

#include <utility>

namespace scan {

void internal_failure(const char* what) { throw InternalFailure(what); }

void set_error(Status& status, Error error) { status = std::move(error); }

void set_python_raised(Status& status) { status = Error::python_raised(); }

}  // namespace scan
