/*
 * Sorts a vectorcall's arguments into slots by the function's declaration, raising TypeError when
 * they do not fit. Positional values fill the slots from the front, then each keyword is matched
 * by name to its slot, and last the required slots are checked for gaps. The first misfit ends the
 * binding, and slots may then be partly filled.
 */
#include "binding/arguments.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "binding/errors.hpp"

namespace scan::binding {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// The slot whose name is the keyword, keyword-only names first; positional-only
// names take no keyword.
std::size_t slot_of_keyword(const FunctionDeclaration& f, std::string_view keyword) {
    for (std::size_t i = f.positional_count; i < f.parameter_count; ++i)
        if (keyword == f.parameters[i].name) return i;
    for (std::size_t i = f.positional_only_count; i < f.positional_count; ++i)
        if (keyword == f.parameters[i].name) return i;
    return kNoSlot;
}

void raise_too_many_positional(const FunctionDeclaration& f, Py_ssize_t given) {
    const char* verb = given == 1 ? "was" : "were";
    // Without defaults the count is exact; with one required of three, the text reads "from 1 to
    // 3".
    if (f.required_positional == f.positional_count)
        set_error_format(PyExc_TypeError, "%s() takes %zu positional arguments but %zd %s given", f.name,
                         f.positional_count, given, verb);
    else
        set_error_format(PyExc_TypeError, "%s() takes from %zu to %zu positional arguments but %zd %s given", f.name,
                         f.required_positional, f.positional_count, given, verb);
}

// Names every gap, not just the first: with a and b both empty, the text ends in "'a' and 'b'".
void raise_missing(const FunctionDeclaration& f, const Slots& slots) {
    std::string names;
    std::size_t missing = 0;
    for (std::size_t i = 0; i < f.required_positional; ++i) {
        if (slots[i]) continue;
        if (missing) names += " and ";
        names += "'";
        names += f.parameters[i].name;
        names += "'";
        ++missing;
    }
    set_error_format(PyExc_TypeError, "%s() missing %zu required positional %s: %s", f.name, missing,
                     missing == 1 ? "argument" : "arguments", names.c_str());
}

}  // namespace

bool bind_arguments(const FunctionDeclaration& f, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames,
                    Slots& slots) {
    slots.fill(nullptr);
    Py_ssize_t given = PyVectorcall_NARGS(nargsf);
    // Checked before the copy below, which could otherwise spill into keyword-only slots or past
    // the end of the array.
    if (static_cast<std::size_t>(given) > f.positional_count) {
        raise_too_many_positional(f, given);
        return false;
    }
    for (Py_ssize_t i = 0; i < given; ++i) slots[i] = args[i];
    Py_ssize_t keywords = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
        // Every parameter name is ASCII, so a keyword that is not matches none;
        // an ASCII str's own bytes are its name, with no UTF-8 form to make.
        std::size_t slot = kNoSlot;
        if (PyUnicode_Check(keyword) && PyUnicode_IS_ASCII(keyword))
            slot = slot_of_keyword(f, std::string_view(static_cast<const char*>(PyUnicode_DATA(keyword)),
                                                       static_cast<std::size_t>(PyUnicode_GET_LENGTH(keyword))));
        if (slot == kNoSlot) {
            set_error_format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", f.name, keyword);
            return false;
        }
        // Already filled by a positional argument or an earlier keyword.
        if (slots[slot]) {
            set_error_format(PyExc_TypeError, "%s() got multiple values for argument '%U'", f.name, keyword);
            return false;
        }
        // Keyword values follow the positional ones in args: with given 2, keyword 0 has its value
        // at args[2].
        slots[slot] = args[given + k];
    }
    // Has to follow the keywords, since a required parameter that is not positional-only may
    // arrive by name. Keyword-only ones always declare a default, so they need no check.
    for (std::size_t i = 0; i < f.required_positional; ++i) {
        if (!slots[i]) {
            raise_missing(f, slots);
            return false;
        }
    }
    return true;
}

}  // namespace scan::binding
