// demojize: emoji into names.

#include "binding/common_parameters.hpp"
#include "binding/errors.hpp"
#include "binding/functions.hpp"
#include "binding/native_text.hpp"
#include "binding/results.hpp"
#include "text/demojize.hpp"
#include "text/emoji_source.hpp"
#include "text/language_argument.hpp"

namespace scan::binding {

// Binds the arguments, reads the text without looking for surrogates, then converts language and
// delimiters and parses the language code. Failures after the text is read go through fail_after,
// so a surrogate in the text is reported ahead of them. A text that may_need_scan rules out by its
// top is copied; otherwise rewritten builds the result.
PyObject* demojize_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_bound(kDemojize, args, nargsf, kwnames, [](const Slots& slots) -> PyObject* {
        NativeText text;
        if (!convert_native_text(slots[0], "string", text, Surrogates::left_to_scan)) return nullptr;
        std::u32string code;
        text::Delimiters delimiters;
        if (!convert_language(slots[1], code) || !convert_delimiters(slots[2], delimiters)) return fail_after(text);
        Result<db::Language> language = text::parse_language_argument(code);
        if (!language.ok()) {
            raise(language.error());
            return fail_after(text);
        }
        // Stands after the language check, so a bad language raises even for a text that needs no
        // scan.
        if (!text::may_need_scan(text.top)) return copy_of_str(text.str);
        const text::NameInserter names(language.value(), std::move(delimiters.opening), std::move(delimiters.closing));
        return rewritten<text::EmojiSource>(text, names);
    });
}

}  // namespace scan::binding
