/*
 * Runs each row of a string column through a Python callable: the row's bytes become a str, and
 * the str that the callable returns becomes the row's result.
 */
#include "columns/module/python_rows.hpp"

#include <string_view>

#include "binding/py_ref.hpp"

namespace scan::columns {
namespace {

using binding::PyRef;

class PythonString final : public RowOperation {
public:
    explicit PythonString(PyObject* function) : RowOperation(OutputKind::string), function_(function) {}
    bool calls_python() const override { return true; }
    void run(const RowText&, std::string_view bytes, Worker&, RowResults& out, std::size_t at, bool) const override {
        PyRef argument(PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "strict"));
        PyRef result(argument ? PyObject_CallOneArg(function_, argument.get()) : nullptr);
        Py_ssize_t size = 0;
        const char* utf8 =
            result && PyUnicode_Check(result.get()) ? PyUnicode_AsUTF8AndSize(result.get(), &size) : nullptr;
        // A null from any step above ends up here: a failed decode, an exception from the
        // function, a result that is no str, or one with lone surrogates, which have no UTF-8.
        if (!utf8) {
            // Only a result of another type arrives with no exception set; the other failures keep
            // theirs.
            if (result && !PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "the row function returned no str");
            out.add_failed(kind(), at, Error::python_raised(), true);
            return;
        }
        out.add_string(std::string_view(utf8, static_cast<std::size_t>(size)));
    }

private:
    PyObject* function_;  // borrowed from the call's arguments
};

}  // namespace

std::unique_ptr<RowOperation> python_string_operation(PyObject* function) {
    return std::make_unique<PythonString>(function);
}

}  // namespace scan::columns
