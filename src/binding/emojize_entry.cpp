// emojize: names into emoji.

#include <optional>
#include <string>

#include "binding/arguments.hpp"
#include "binding/call_guard.hpp"
#include "binding/conversions.hpp"
#include "binding/entries.hpp"
#include "binding/results.hpp"
#include "text/emojize.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kEmojize{"emojize()", {"string"}, 1, 1, {"language", "delimiters", "variant"}, 3};

}  // namespace

PyObject* emojize_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(kEmojize, args, nargsf, kwnames, slots)) return nullptr;
        std::string_view text;
        if (!convert_text(slots[0], "string", text)) return nullptr;
        std::string_view language = "en";
        if (slots[1] && !convert_text(slots[1], "language", language)) return nullptr;
        text::Delimiters delimiters;
        if (slots[2]) {
            TextPair pair;
            if (!convert_text_pair(slots[2], "delimiters", pair)) return nullptr;
            delimiters = {pair.opening, pair.closing};
        }
        std::optional<std::string_view> variant;
        if (slots[3] && !convert_optional_text(slots[3], "variant", variant)) return nullptr;
        return to_python(text::emojize(text, language, delimiters, variant),
                         [](const std::string& out) { return make_str(out); });
    });
}

}  // namespace scan::binding
