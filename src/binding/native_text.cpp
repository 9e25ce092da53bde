#include "binding/native_text.hpp"

#include <string_view>

#include "binding/conversions.hpp"
#include "binding/errors.hpp"
#include "binding/plain_text.hpp"
#include "binding/results.hpp"
#include "common/result.hpp"
#include "text/code_units.hpp"

namespace scan::binding {
namespace {

bool holds_surrogate(const NativeText& text) {
    switch (text.kind) {
        case PyUnicode_1BYTE_KIND: return false;
        case PyUnicode_2BYTE_KIND:
            return text::has_surrogate({static_cast<const std::uint16_t*>(text.data), text.length});
        default: return text::has_surrogate({static_cast<const std::uint32_t*>(text.data), text.length});
    }
}

}  // namespace

bool convert_native_text(PyObject* object, const char* parameter, NativeText& out) {
    std::string_view utf8;
    if (!PyUnicode_Check(object)) return convert_text(object, parameter, utf8);
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(object) < 0) {
        add_parameter_note(parameter);
        return false;
    }
#endif
    out.str = object;
    out.kind = PyUnicode_KIND(object);
    out.data = PyUnicode_DATA(object);
    out.length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
    out.top = PyUnicode_MAX_CHAR_VALUE(object);
    // A lone surrogate has no UTF-8 form; the conversion raises the
    // interpreter's own error for it, exactly as for every other function.
    if (holds_surrogate(out)) {
        if (convert_text(object, parameter, utf8)) internal_failure("a surrogate passed the UTF-8 conversion");
        return false;
    }
    return true;
}

}  // namespace scan::binding
