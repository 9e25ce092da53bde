// demojize: emoji into names.

#include "binding/common_parameters.hpp"
#include "binding/entries.hpp"
#include "binding/results.hpp"
#include "text/demojize.hpp"
#include "text/language_argument.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kDemojize{"demojize()", {"string"}, 1, 1, {"language", "delimiters"}, 2};

}  // namespace

PyObject* demojize_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(kDemojize, args, nargsf, kwnames, slots)) return nullptr;
        ScannedText text;
        std::string_view language;
        text::Delimiters delimiters;
        if (!convert_scanned_text(slots[0], "string", text) || !convert_language(slots[1], language) ||
            !convert_delimiters(slots[2], delimiters))
            return nullptr;
        if (text.plain) {
            // Nothing to name; the language is still checked.
            Result<db::Language> parsed = text::parse_language_argument(language);
            return parsed.ok() ? copy_of_plain_text(text) : raise(parsed.error());
        }
        return to_python(text::demojize(text.utf8, language, delimiters), [&](const std::string& out) { return rewritten_str(text, out); });
    });
}

}  // namespace scan::binding
