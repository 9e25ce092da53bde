#pragma once

// Replacing every emoji of a text, with the text between emoji copied
// without its stray variation selectors (rewrite.hpp).

#include <cstddef>
#include <span>

#include "common/result.hpp"
#include "text/code_unit.hpp"
#include "text/code_units.hpp"
#include "text/rewrite.hpp"

namespace scan::text {

// The inserter of rewrite.hpp that puts the same text in place of every
// emoji, as it is (selectors in it stay).
class FixedInserter {
public:
    explicit FixedInserter(AnyUnits text)
        : text_(text), measured_{text.size(), text.visit([](auto units) { return range_top_of(units, 0x10FFFF); })} {}

    template <CodeUnit Unit>
    Result<Insertion> measure(db::EmojiId, std::span<const Unit>) const {
        return measured_;
    }

    template <CodeUnit Unit, CodeUnit Out>
    Out* write(db::EmojiId, std::span<const Unit>, Out* out) const {
        text_.visit([&](auto units) { copy_units(units.data(), units.size(), out); });
        return out + text_.size();
    }

private:
    AnyUnits text_;
    Insertion measured_;
};

}  // namespace scan::text
