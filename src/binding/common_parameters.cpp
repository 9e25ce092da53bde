/*
 * Converts two optional arguments, writing each default first so that an absent one succeeds with
 * it.
 */
#include "binding/common_parameters.hpp"

namespace scan::binding {

bool convert_language(PyObject* slot, std::u32string& language) {
    language = U"en";
    return !slot || convert_code_points(slot, "language", language);
}

bool convert_delimiters(PyObject* slot, text::Delimiters& delimiters) {
    delimiters = text::Delimiters{};
    if (!slot) return true;
    CodePointPair pair;
    if (!convert_code_point_pair(slot, "delimiters", pair)) return false;
    // Reached once both halves have converted; a failure above leaves the default pair.
    delimiters = {std::move(pair.opening), std::move(pair.closing)};
    return true;
}

}  // namespace scan::binding
