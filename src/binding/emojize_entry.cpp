// emojize: names into emoji.

#include <optional>

#include "binding/common_parameters.hpp"
#include "binding/functions.hpp"
#include "binding/native_text.hpp"
#include "binding/results.hpp"
#include "text/emojize.hpp"

namespace scan::binding {

PyObject* emojize_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_bound(kEmojize, args, nargsf, kwnames, [](const Slots& slots) -> PyObject* {
        // Names can stand in any text, so none is settled without the scan,
        // which reads the str in its own form and writes the result str.
        NativeText text;
        std::u32string language;
        text::Delimiters delimiters;
        std::optional<std::u32string> variant;
        if (!convert_native_text(slots[0], "string", text) || !convert_language(slots[1], language) ||
            !convert_delimiters(slots[2], delimiters) ||
            (slots[3] && !convert_optional_code_points(slots[3], "variant", variant)))
            return nullptr;
        Result<text::EmojizeSettings> settings = text::parse_emojize_settings(
            language, std::move(delimiters), variant ? std::optional<std::u32string_view>(*variant) : std::nullopt);
        if (!settings.ok()) return raise(settings.error());
        text::EmojiInserter emoji(settings.value().variant);
        return rewritten<text::NameSource>(text, emoji, settings.value());
    });
}

}  // namespace scan::binding
