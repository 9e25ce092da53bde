// is_emoji, emoji_status, purely_emoji, get_emoji_by_name and version: one
// text or name in, one answer out.

#include <optional>

#include "binding/functions.hpp"
#include "binding/results.hpp"
#include "queries/exact_queries.hpp"
#include "queries/name_queries.hpp"
#include "text/name_arguments.hpp"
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

// A failed query leaves to_python as the raised error, so status_str is called with a successful
// value only.
PyObject* EmojiStatus::run() {
    return string.visit([](auto units) { return to_python(queries::emoji_status(units), status_str); });
}

PyObject* GetEmojiByName::run() {
    // The language is settled before the name is looked at, so an unsupported one raises even
    // where the name would have given None.
    Result<db::Language> parsed = text::parse_language_argument(language);
    if (!parsed.ok()) return raise(parsed.error());
    std::optional<std::string_view> emoji =
        name.visit([&](auto units) { return queries::get_emoji_by_name(units, parsed.value()); });
    // No match is an answer, not an error. None gets a new reference because the caller owns what
    // it receives, as it does with make_str.
    return emoji ? make_str(*emoji) : Py_NewRef(Py_None);
}

PyObject* Version::run() {
    return string.visit([](auto units) { return to_python(queries::version(units), make_float); });
}

}  // namespace scan::binding
