// get_emoji_by_name and version: one name or one text in, one answer out.

#include <optional>

#include "binding/common_parameters.hpp"
#include "binding/entries.hpp"
#include "binding/results.hpp"
#include "queries/name_queries.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kGetEmojiByName{"get_emoji_by_name()", {"name"}, 1, 1, {"language"}, 1};
constexpr FunctionDescriptor kVersion{"version()", {"string"}, 1, 1, {}, 0};

PyObject* str_or_none(const std::optional<std::string_view>& emoji) {
    return emoji ? make_str(*emoji) : Py_NewRef(Py_None);
}

}  // namespace

PyObject* get_emoji_by_name_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(kGetEmojiByName, args, nargsf, kwnames, slots)) return nullptr;
        std::string_view name;
        if (!convert_text(slots[0], "name", name)) return nullptr;
        std::string_view language;
        if (!convert_language(slots[1], language)) return nullptr;
        return to_python(queries::get_emoji_by_name(name, language), str_or_none);
    });
}

PyObject* version_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kVersion, args, nargsf, kwnames,
                            [](std::string_view text) { return to_python(queries::version(text), make_float); });
}

}  // namespace scan::binding
