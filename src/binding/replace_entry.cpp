// replace_emoji, with the inserter that calls a Python callable.

#include <utility>

#include "binding/arguments.hpp"
#include "binding/errors.hpp"
#include "binding/functions.hpp"
#include "binding/native_text.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "text/emoji_source.hpp"
#include "text/replace_emoji.hpp"

namespace scan::binding {
namespace {

// Calls the object once per emoji with a new str of the match, and holds the
// str it returns until its units are written. The callable runs arbitrary
// Python code (it may call back into the module), so everything it is given
// or returns is held by a reference that the unwinding releases.
class CallableInserter {
public:
    explicit CallableInserter(PyObject* callable) : callable_(callable) {}

    template <text::CodeUnit Unit>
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

    template <text::CodeUnit Unit, text::CodeUnit Out>
    Out* write(db::EmojiId, std::span<const Unit>, Out* out) const {
        replacement_.visit([&](auto units) { text::copy_units(units.data(), units.size(), out); });
        return out + replacement_.size();
    }

private:
    PyObject* callable_;          // borrowed from the call's arguments
    PyRef result_;                // what the callable last returned
    text::AnyUnits replacement_;  // a view of result_
};

template <class Inserter>
PyObject* replace_with(const NativeText& text, Inserter& inserter) {
    if (!text::may_need_scan(text.top)) return copy_of_str(text.str);
    return rewritten<text::EmojiSource>(text, inserter);
}

}  // namespace

PyObject* replace_emoji_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_bound(kReplaceEmoji, args, nargsf, kwnames, [](const Slots& slots) -> PyObject* {
        PyObject* replace = slots[1];
        // Callable comes first: a callable str subclass is a callable. The
        // callable must not run for a text that turns out to be invalid, so
        // its text is checked whole before the scan.
        bool calls = replace && replace != Py_None && PyCallable_Check(replace);
        NativeText text;
        if (!convert_native_text(slots[0], "string", text, calls ? Surrogates::checked : Surrogates::left_to_scan))
            return nullptr;
        if (calls) {
            CallableInserter calling(replace);
            return replace_with(text, calling);
        }
        NativeText fixed;
        if (replace && replace != Py_None && !read_native_text(replace, fixed)) return fail_after(text);
        const text::FixedInserter fixed_text(fixed.any_units());
        return replace_with(text, fixed_text);
    });
}

}  // namespace scan::binding
