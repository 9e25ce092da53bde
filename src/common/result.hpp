#pragma once

// The outcome of an operation: a value, or the one error that ends the call.
//
// User errors are values of this type. Broken internal invariants (an index
// outside a table, a position inside a character) throw InternalFailure, and a
// failed allocation throws std::bad_alloc; the module surface turns both into
// Python exceptions, so neither needs a check on the hot paths.

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace scan {

enum class ErrorKind : unsigned char {
    value_error,    // a ValueError with a fixed message, created only when raised
    python_raised,  // Python code that the operation called raised; the exception is set
};

struct Error {
    ErrorKind kind;
    std::string message;

    static Error value(std::string message) { return {ErrorKind::value_error, std::move(message)}; }
    static Error python_raised() { return {ErrorKind::python_raised, {}}; }
};

struct InternalFailure : std::logic_error {
    using std::logic_error::logic_error;
};

// Out of line: the exception is made in one place, whatever calls it.
[[noreturn]] void internal_failure(const char* what);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    T& value() { return std::get<0>(state_); }
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

struct Done {};
using Status = Result<Done>;

// Sets the error of a status, out of line: failure paths, built once.
void set_error(Status& status, Error error);
void set_python_raised(Status& status);

}  // namespace scan
