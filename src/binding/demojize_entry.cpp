// demojize: emoji into names.

#include <string>

#include "binding/arguments.hpp"
#include "binding/call_guard.hpp"
#include "binding/conversions.hpp"
#include "binding/entries.hpp"
#include "binding/results.hpp"
#include "text/demojize.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kDemojize{"demojize()", {"string"}, 1, 1, {"language", "delimiters"}, 2};

}  // namespace

PyObject* demojize_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(kDemojize, args, nargsf, kwnames, slots)) return nullptr;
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
        return to_python(text::demojize(text, language, delimiters), [](const std::string& out) { return make_str(out); });
    });
}

}  // namespace scan::binding
