// is_emoji, emoji_status and purely_emoji: one text in, one answer out.

#include "binding/common_parameters.hpp"
#include "binding/entries.hpp"
#include "binding/results.hpp"
#include "queries/exact_queries.hpp"
#include "text/purely_emoji.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kIsEmoji{"is_emoji()", {"string"}, 1, 1, {}, 0};
constexpr FunctionDescriptor kPurelyEmoji{"purely_emoji()", {"string"}, 1, 1, {}, 0};
constexpr FunctionDescriptor kEmojiStatus{"emoji_status()", {"string"}, 1, 1, {}, 0};

PyObject* status_str(std::string_view name) { return make_str(name); }

}  // namespace

PyObject* is_emoji_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kIsEmoji, args, nargsf, kwnames,
                            [](auto text) { return make_bool(queries::is_emoji(text)); });
}

PyObject* purely_emoji_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kPurelyEmoji, args, nargsf, kwnames,
                            [](auto text) { return make_bool(text::purely_emoji(text)); });
}

PyObject* emoji_status_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kEmojiStatus, args, nargsf, kwnames,
                            [](auto text) { return to_python(queries::emoji_status(text), status_str); });
}

}  // namespace scan::binding
