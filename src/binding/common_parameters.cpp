#include "binding/common_parameters.hpp"

namespace scan::binding {

bool convert_language(PyObject* slot, std::string_view& language) {
    language = "en";
    return !slot || convert_text(slot, "language", language);
}

bool convert_delimiters(PyObject* slot, text::Delimiters& delimiters) {
    delimiters = text::Delimiters{};
    if (!slot) return true;
    TextPair pair;
    if (!convert_text_pair(slot, "delimiters", pair)) return false;
    delimiters = {pair.opening, pair.closing};
    return true;
}

}  // namespace scan::binding
