// get_emoji_by_name and version: one name or one text in, one answer out.

#include <optional>

#include "binding/common_parameters.hpp"
#include "binding/functions.hpp"
#include "binding/results.hpp"
#include "queries/name_queries.hpp"
#include "text/language_argument.hpp"

namespace scan::binding {

PyObject* get_emoji_by_name_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_bound(kGetEmojiByName, args, nargsf, kwnames, [](const Slots& slots) -> PyObject* {
        NativeText name;
        std::u32string code;
        if (!convert_native_text(slots[0], "name", name) || !convert_language(slots[1], code)) return nullptr;
        Result<db::Language> language = text::parse_language_argument(code);
        if (!language.ok()) return raise(language.error());
        std::optional<std::string_view> emoji =
            name.visit([&](auto units) { return queries::get_emoji_by_name(units, language.value()); });
        return emoji ? make_str(*emoji) : Py_NewRef(Py_None);
    });
}

PyObject* version_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kVersion, Surrogates::checked, args, nargsf, kwnames,
                            [](const NativeText&, auto text) { return to_python(queries::version(text), make_float); });
}

}  // namespace scan::binding
