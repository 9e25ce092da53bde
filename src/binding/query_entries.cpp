// is_emoji, emoji_status and purely_emoji: one text in, one answer out.

#include "binding/functions.hpp"
#include "binding/results.hpp"
#include "queries/exact_queries.hpp"
#include "text/purely_emoji.hpp"

namespace scan::binding {
namespace {

PyObject* status_str(std::string_view name) { return make_str(name); }

}  // namespace

PyObject* IsEmoji::run() {
    return string.visit([](auto units) { return make_bool(queries::is_emoji(units)); });
}

PyObject* PurelyEmoji::run() {
    return string.visit([](auto units) { return make_bool(text::purely_emoji(units)); });
}

PyObject* EmojiStatus::run() {
    return string.visit([](auto units) { return to_python(queries::emoji_status(units), status_str); });
}

}  // namespace scan::binding
