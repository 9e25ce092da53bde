#pragma once

// SCAN_DCHECK(cond, "what"): an invariant that the generator, the tests and
// the fuzzers establish, such as an index read from the generated tables
// lying inside the table it indexes. Where debug checks are on, a broken one
// is an internal failure (result.hpp); elsewhere cond is not evaluated, so
// the checks cost nothing on the hot paths of a release build.
//
// Debug checks are on where SCAN_DEBUG_CHECKS is 1. The build option of that
// name sets it: on in Debug, sanitizer and fuzzer builds, off in release
// builds. A build that does not set it has them where NDEBUG is not defined.
//
// A check of something that a caller's input can reach is no debug check: it
// stays a plain test that calls internal_failure in every build.

#include "common/result.hpp"

#if !defined(SCAN_DEBUG_CHECKS)
#if defined(NDEBUG)
#define SCAN_DEBUG_CHECKS 0
#else
#define SCAN_DEBUG_CHECKS 1
#endif
#endif

#if SCAN_DEBUG_CHECKS
#define SCAN_DCHECK(cond, what) ((cond) ? static_cast<void>(0) : ::scan::internal_failure(what))
#else
// Compiled but never evaluated, so its names still count as used.
#define SCAN_DCHECK(cond, what) static_cast<void>(sizeof(!(cond)))
#endif
