// demojize, emojize and replace_emoji: the str a rewrite writes
// (text/rewrite.hpp), in the str's own form.

#include <optional>
#include <utility>

#include "binding/errors.hpp"
#include "binding/functions.hpp"
#include "binding/native_text.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "text/demojize.hpp"
#include "text/emojize.hpp"
#include "text/replace_emoji.hpp"

namespace scan::binding {

PyObject* Demojize::run() {
    return str_written_by(string, [&](auto units, StrSink& sink, Status& status) {
        return text::demojize(units, string.top, language, std::move(delimiters), sink, status);
    });
}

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

namespace {

// Calls the object once per emoji with a new str of the match, and holds the
// str it returns until its units are written. The callable runs arbitrary
// Python code (it may call back into the module), so everything it is given
// or returns is held by a reference that the unwinding releases.
class CallableInserter {
public:
    explicit CallableInserter(PyObject* callable) : callable_(callable) {}

    template <CodeUnit Unit>
    Result<text::Insertion> measure(db::EmojiId, std::span<const Unit> emoji) {
        PyRef argument(str_of_units(emoji));
        if (!argument) return Error::python_raised();
        PyRef result(PyObject_CallOneArg(callable_, argument.get()));
        if (!result) return Error::python_raised();
        // A result that is no str, or holds a surrogate, is reported without a parameter note.
        NativeText replacement;
        if (!read_native_text(result.get(), replacement)) return Error::python_raised();
        replacement_ = replacement.any_units();
        result_ = std::move(result);
        return text::Insertion{replacement.length, replacement.top};
    }

    template <CodeUnit Unit, CodeUnit Out>
    Out* write(db::EmojiId, std::span<const Unit>, Out* out) const {
        replacement_.visit([&](auto units) { text::copy_units(units.data(), units.size(), out); });
        return out + replacement_.size();
    }

private:
    PyObject* callable_;    // borrowed from the call's arguments
    PyRef result_;          // what the callable last returned
    AnyUnits replacement_;  // a view of result_
};

template <class Inserter>
PyObject* replace_with(const NativeText& text, Inserter& inserter) {
    return str_written_by(text, [&](auto units, StrSink& sink, Status& status) {
        return text::replace_emoji(units, text.top, inserter, sink, status);
    });
}

}  // namespace

PyObject* ReplaceEmoji::run() {
    // Callable comes first: a callable str subclass is a callable. The
    // callable must not run for a text that turns out to be invalid, so its
    // text is checked whole before the scan.
    if (replace && replace != Py_None && PyCallable_Check(replace)) {
        if (!check_surrogates(string)) return nullptr;
        CallableInserter calling(replace);
        return replace_with(string, calling);
    }
    NativeText fixed;
    if (replace && replace != Py_None && !read_native_text(replace, fixed)) return fail_after(string);
    const text::FixedInserter fixed_text(fixed.any_units());
    return replace_with(string, fixed_text);
}

}  // namespace scan::binding
