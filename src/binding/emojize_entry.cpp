// emojize: names into emoji.

#include <optional>
#include <utility>

#include "binding/functions.hpp"
#include "binding/native_text.hpp"
#include "binding/results.hpp"
#include "text/emojize.hpp"

namespace scan::binding {

PyObject* Emojize::run() {
    // Names can stand in any text, so none is settled without the scan,
    // which reads the str in its own form and writes the result str.
    Result<text::EmojizeSettings> settings = text::parse_emojize_settings(
        language, std::move(delimiters), variant ? std::optional<std::u32string_view>(*variant) : std::nullopt);
    if (!settings.ok()) return raise(settings.error());
    return str_written_by(string, [&](auto units, StrSink& sink, Status& status) {
        return text::emojize(units, string.top, settings.value(), sink, status);
    });
}

}  // namespace scan::binding
