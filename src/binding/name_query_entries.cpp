// get_emoji_by_name and version: one name or one text in, one answer out.

#include <optional>

#include "binding/functions.hpp"
#include "binding/results.hpp"
#include "queries/name_queries.hpp"
#include "text/name_arguments.hpp"

namespace scan::binding {

PyObject* GetEmojiByName::run() {
    Result<db::Language> parsed = text::parse_language_argument(language);
    if (!parsed.ok()) return raise(parsed.error());
    std::optional<std::string_view> emoji =
        name.visit([&](auto units) { return queries::get_emoji_by_name(units, parsed.value()); });
    return emoji ? make_str(*emoji) : Py_NewRef(Py_None);
}

PyObject* Version::run() {
    return string.visit([](auto units) { return to_python(queries::version(units), make_float); });
}

}  // namespace scan::binding
