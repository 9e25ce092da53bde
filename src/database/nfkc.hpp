#pragma once

// Unicode normalisation form NFKC (UAX #15) over the UCD 17.0.0 tables.

#include <span>
#include <string>

#include "common/code_unit.hpp"

namespace scan::db {

// Appends the NFKC form of a text of code points, one unit each, to out, in
// UTF-8. Runs in time linear in the text, however long its runs of combining
// marks; it allocates nothing but the growth of out, except for a run of more
// than a few dozen characters that compose or reorder together.
template <CodeUnit Unit>
void append_nfkc(std::string& out, std::span<const Unit> code_points);

}  // namespace scan::db
