// replace_emoji, with the inserter that calls a Python callable.

#include <vector>

#include "binding/arguments.hpp"
#include "binding/functions.hpp"
#include "binding/errors.hpp"
#include "binding/native_text.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "text/emoji_scanner.hpp"
#include "text/match_rewrite.hpp"
#include "text/replace_emoji.hpp"

namespace scan::binding {
namespace {

// Calls the object once per emoji with a new str of the match and keeps the
// str it returns until the result is written. The callable runs arbitrary
// Python code (it may call back into the module), so everything it is given
// or returns is held by a reference that the unwinding releases. It is never
// asked twice for one emoji.
class CallableInserter {
public:
    static constexpr bool kRescannable = false;

    explicit CallableInserter(PyObject* callable) : callable_(callable) {}

    template <text::CodeUnit Unit>
    Result<text::Insertion> plan(db::EmojiId, std::span<const Unit> emoji, std::size_t) {
        PyRef argument(str_of_units(emoji));
        if (!argument) return Error::python_raised();
        PyRef result(PyObject_CallOneArg(callable_, argument.get()));
        if (!result) return Error::python_raised();
        // A result that is no str, or holds a surrogate, is reported without a parameter note.
        NativeText replacement;
        if (!read_native_text(result.get(), replacement)) return Error::python_raised();
        replacements_.push_back(replacement.any_units());
        results_.push_back(std::move(result));
        return text::Insertion{replacement.length, replacement.top};
    }

    template <text::CodeUnit Unit, text::CodeUnit Out>
    Out* write(db::EmojiId, std::span<const Unit>, std::size_t ordinal, Out* out) const {
        const text::AnyUnits& replacement = replacements_[ordinal];
        replacement.visit([&](auto units) { text::copy_units(units.data(), units.size(), out); });
        return out + replacement.size();
    }

private:
    PyObject* callable_;  // borrowed from the call's arguments
    std::vector<PyRef> results_;
    std::vector<text::AnyUnits> replacements_;  // views of results_
};

template <class Inserter>
PyObject* replace_with(const NativeText& text, Inserter& inserter) {
    if (!text::may_need_scan(text.top)) return copy_of_str(text.str);
    return text.visit([&](auto units) -> PyObject* {
        using Unit = typename decltype(units)::value_type;
        text::MatchRewrite<Unit, Inserter> rewrite(units, inserter);
        if (rewrite.surrogate_seen()) return raise_surrogate_error(text);
        if (!rewrite.status().ok()) return raise(rewrite.status().error());
        return rewritten_str(text, rewrite);
    });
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
