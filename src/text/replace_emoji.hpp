#pragma once

// Replacing every emoji of a text, with the text between emoji copied
// without its stray variation selectors (rewrite.hpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"
#include "text/any_sink.hpp"
#include "text/emoji_source.hpp"
#include "text/implementation.hpp"
#include "text/rewrite.hpp"
#include "text/unchanged_copy.hpp"
#include "text/unit_kernels.hpp"

namespace scan::text {

// The inserter of rewrite.hpp that puts the same text in place of every
// emoji, as it is (selectors in it stay).
class FixedInserter {
public:
    explicit FixedInserter(AnyUnits text)
        : text_(text), measured_{text.size(), text.visit([](auto units) { return range_top_of(units, 0x10FFFF); })} {}

    template <CodeUnit Unit>
    Insertion measure(db::EmojiId, std::span<const Unit>) const {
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

// Each emoji of text replaced into sink, the rest copied; the result is
// first given room units.
// With a fixed text, the rewrite runs in the chosen implementation
// (text/implementation.hpp); with any other inserter (a callable's, which
// runs Python for every emoji) on the baseline block.
template <CodeUnit Unit, class Inserter, class Sink>
SCAN_NOINLINE RewriteEnd replace_matches(std::span<const Unit> text, std::uint32_t top, Inserter& inserter, Sink& sink,
                                         std::size_t room, Status& status) {
    if constexpr (std::is_same_v<std::remove_const_t<Inserter>, FixedInserter>) {
        SinkRef<Sink> any_sink(sink);
        return operations<Unit>().replace_matches(text, top, inserter, any_sink, room, status);
    } else {
        EmojiSource<Unit> source(text);
        return rewrite_text(text, top, source, inserter, sink, room, status);
    }
}

// replace_emoji of a text whose code points lie in the range of top
// (common/code_unit.hpp), with what inserter gives in place of each emoji, written
// into sink (rewrite.hpp), whose result is first given room units (by default
// the source's first room). A text that can hold no emoji and no selector
// comes back as it is, and the inserter is never asked.
template <CodeUnit Unit, class Inserter, class Sink>
SCAN_ALWAYS_INLINE RewriteEnd replace_emoji(std::span<const Unit> text, std::uint32_t top, Inserter& inserter,
                                            Sink& sink, Status& status,
                                            std::optional<std::size_t> room = std::nullopt) {
    if (!may_need_scan(top)) return copy_unchanged(text, top, sink, status);
    return replace_matches(text, top, inserter, sink, room.value_or(EmojiSource<Unit>::first_room(text.size())),
                           status);
}

}  // namespace scan::text
