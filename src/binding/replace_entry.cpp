// replace_emoji, with the replacer that calls a Python callable.

#include <string>

#include "binding/arguments.hpp"
#include "binding/call_guard.hpp"
#include "binding/conversions.hpp"
#include "binding/entries.hpp"
#include "binding/plain_text.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "text/replace_emoji.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kReplaceEmoji{"replace_emoji()", {"string", "replace"}, 2, 1, {}, 0};

// Calls the object once per emoji with a new str of the match and appends
// the str it returns. The callable runs arbitrary Python code (it may call
// back into the module), so everything it is given or returns is held by a
// reference that the unwinding releases.
class CallableReplacer final : public text::Replacer {
public:
    explicit CallableReplacer(PyObject* callable) : callable_(callable) {}

    Status append_replacement(std::string_view emoji, std::string& out) override {
        PyRef argument(make_str(emoji));
        if (!argument) return Error::python_raised();
        PyRef result(PyObject_CallOneArg(callable_, argument.get()));
        if (!result) return Error::python_raised();
        std::string_view replacement;
        // A result that is no str, or has no UTF-8 form, is reported without a parameter note.
        if (!read_text(result.get(), replacement)) return Error::python_raised();
        out.append(replacement);
        return Done{};
    }

private:
    PyObject* callable_;  // borrowed from the call's arguments
};

// A plain text has no emoji to replace and no selector to drop.
PyObject* replace_with(const ScannedText& text, text::Replacer& replacer) {
    if (text.plain) return copy_of_plain_text(text);
    return to_python(text::replace_emoji(text.utf8, replacer), [&](const std::string& out) { return rewritten_str(text, out); });
}

}  // namespace

PyObject* replace_emoji_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(kReplaceEmoji, args, nargsf, kwnames, slots)) return nullptr;
        ScannedText text;
        if (!convert_scanned_text(slots[0], "string", text)) return nullptr;
        PyObject* replace = slots[1];
        if (!replace || replace == Py_None) {
            text::FixedReplacer deleting("");
            return replace_with(text, deleting);
        }
        // Callable comes first: a callable str subclass is a callable.
        if (PyCallable_Check(replace)) {
            CallableReplacer calling(replace);
            return replace_with(text, calling);
        }
        std::string_view fixed;
        if (!read_text(replace, fixed)) return nullptr;
        text::FixedReplacer fixed_text(fixed);
        return replace_with(text, fixed_text);
    });
}

}  // namespace scan::binding
