// is_emoji, emoji_status and purely_emoji: one text in, one answer out.

#include "binding/common_parameters.hpp"
#include "binding/functions.hpp"
#include "binding/results.hpp"
#include "queries/exact_queries.hpp"
#include "text/purely_emoji.hpp"

namespace scan::binding {
namespace {

PyObject* status_str(std::string_view name) { return make_str(name); }

}  // namespace

PyObject* is_emoji_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kIsEmoji, Surrogates::checked, args, nargsf, kwnames,
                            [](const NativeText&, auto text) { return make_bool(queries::is_emoji(text)); });
}

PyObject* purely_emoji_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kPurelyEmoji, Surrogates::checked, args, nargsf, kwnames,
                            [](const NativeText&, auto text) { return make_bool(text::purely_emoji(text)); });
}

PyObject* emoji_status_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kEmojiStatus, Surrogates::checked, args, nargsf, kwnames, [](const NativeText&, auto text) {
        return to_python(queries::emoji_status(text), status_str);
    });
}

}  // namespace scan::binding
