#pragma once

// Replacing every emoji of a text, with the text between emoji copied
// without its stray variation selectors (match_rewrite.hpp).

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/platform.hpp"
#include "common/result.hpp"
#include "text/code_unit.hpp"
#include "text/code_units.hpp"
#include "text/emoji_scanner.hpp"
#include "text/match_rewrite.hpp"
#include "text/unchanged_copy.hpp"

namespace scan::text {

// The inserter of MatchRewrite that puts the same text in place of every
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

// Each emoji of text replaced into sink, the rest copied.
template <CodeUnit Unit, class Inserter, class Sink>
SCAN_NOINLINE RewriteEnd replace_matches(std::span<const Unit> text, Inserter& inserter, Sink& sink, Status& status) {
    return rewrite_matches(text, inserter, sink, status);
}

// replace_emoji of a text whose code points lie in the range of top
// (code_unit.hpp), with what inserter gives in place of each emoji, written
// into sink (match_rewrite.hpp). A text that can hold no emoji and no
// selector comes back as it is, and the inserter is never asked.
template <CodeUnit Unit, class Inserter, class Sink>
SCAN_ALWAYS_INLINE RewriteEnd replace_emoji(std::span<const Unit> text, std::uint32_t top, Inserter& inserter,
                                            Sink& sink, Status& status) {
    if (!may_need_scan(top)) return copy_unchanged(text, top, sink, status);
    return replace_matches(text, inserter, sink, status);
}

}  // namespace scan::text
