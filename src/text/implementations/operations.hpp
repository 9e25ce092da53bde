/*
 * Turns a block type into a complete Implementation: implementation_on gathers one table of
 * function pointers for each of the three unit widths. The simple entries forward to the kernels,
 * the counting and listing ones drain an EmojiScanner, and the rewriting ones hand a new
 * EmojiSourceOn to rewrite_text. The entries keep no state between calls. A surrogate met by a
 * counting or listing scan voids its result, which the caller learns from an empty optional or
 * from false.
 */
#pragma once

// The entries of text/implementation.hpp on one block, for the file of each
// implementation alone: every operation's scan is compiled there whole, on
// that file's block and with its instruction set. Everything here has
// internal linkage, so no function built for one instruction set stands in
// for another's at link time.

#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "common/code_unit.hpp"
#include "text/any_sink.hpp"
#include "text/demojize.hpp"
#include "text/emoji_scanner.hpp"
#include "text/emoji_source.hpp"
#include "text/implementation.hpp"
#include "text/kernels/convert_units.hpp"
#include "text/kernels/find_unit.hpp"
#include "text/kernels/name_run.hpp"
#include "text/kernels/range_top.hpp"
#include "text/kernels/surrogates.hpp"
#include "text/listing.hpp"
#include "text/replace_emoji.hpp"
#include "text/rewrite.hpp"

namespace scan::text::implementations {
namespace {

// Items appended to a vector a batch at a time, through append_items of
// text/listing.hpp, so that the vector's growth is built once, for the
// baseline, and called once a batch.
template <class Item>
class Batch {
public:
    explicit Batch(std::vector<Item>& to) : to_(to) {}
    void add(const Item& item) {
        // A full buffer is emptied only when another item arrives, so the last items stay here
        // until the caller flushes; there is no destructor to do it. Of 70 items, 32 go out at the
        // 33rd add, 32 at the 65th, and the last 6 at the final flush.
        if (count_ == kSize) flush();
        items_[count_++] = item;
    }
    void flush() {
        append_items(to_, items_, count_);
        count_ = 0;
    }

private:
    static constexpr std::size_t kSize = 32;
    std::vector<Item>& to_;
    Item items_[kSize];
    std::size_t count_ = 0;
};

template <class Block, CodeUnit Unit>
struct OperationsOn {
    using Text = std::span<const Unit>;

    static std::size_t find_unit(Text text, std::size_t from, Unit unit) {
        if constexpr (sizeof(Unit) == 1) {
            // Without this test the length given to memchr would wrap round for a start past the
            // end. It also answers for an empty text, whose data may be null.
            if (from >= text.size()) return kNotFound;
            const void* found = std::memchr(text.data() + from, unit, text.size() - from);
            // Counted from the start of the text, not from the search position: a search from 5
            // that hits unit 9 returns 9.
            return found ? static_cast<std::size_t>(static_cast<const Unit*>(found) - text.data()) : kNotFound;
        } else {
            return kernels::find_unit<Block>(text, from, unit);
        }
    }
    static bool has_surrogate(Text text) { return kernels::has_surrogate<Block>(text); }
    static std::uint32_t range_top_of(Text text, std::uint32_t limit) {
        return kernels::range_top_of<Block>(text, limit);
    }
    static std::size_t end_of_name_run(Text text, std::size_t pos) {
        return kernels::end_of_name_run<Block>(text, pos);
    }
    template <CodeUnit To>
    static void copy_units(const Unit* from, std::size_t count, To* to) {
        // The target needs room for count units, and a narrower one needs every unit to fit, as
        // nothing is checked here.
        kernels::copy_units<Block>(from, count, to);
    }

    using Scanner = EmojiScanner<Unit, false, Block>;

    static std::optional<std::uint64_t> count_emoji(Text text) {
        Scanner scanner(text);
        std::uint64_t count = 0;
        while (scanner.next_match()) ++count;
        // Asked after the loop, once the scan has gone as far as it will.
        if (scanner.surrogate_seen()) return std::nullopt;
        return count;
    }
    static std::optional<std::uint64_t> count_distinct_emoji(Text text) {
        Scanner scanner(text);
        EmojiIdSet seen;
        while (auto match = scanner.next_match()) seen.insert(match->id);
        if (scanner.surrogate_seen()) return std::nullopt;
        // Repeated ids enter the set once, so its size is the count.
        return seen.size();
    }
    static bool all_emoji(Text text, std::vector<EmojiMatch>& matches) {
        Scanner scanner(text);
        matches.clear();
        Batch<EmojiMatch> batch(matches);
        while (auto match = scanner.next_match()) batch.add(*match);
        // Hands over the partly filled last batch, without which up to 32 matches would be lost.
        // The vector is filled even when the result is false.
        batch.flush();
        return !scanner.surrogate_seen();
    }
    static bool distinct_emoji(Text text, std::vector<FirstOccurrence>& firsts) {
        Scanner scanner(text);
        EmojiIdSet seen;
        firsts.clear();
        Batch<FirstOccurrence> batch(firsts);
        while (auto match = scanner.next_match())
            if (seen.insert(match->id)) batch.add({match->start, match->end});
        batch.flush();
        return !scanner.surrogate_seen();
    }

    static RewriteEnd write_names(Text text, std::uint32_t top, const NameInserter& names, AnySink& sink,
                                  std::size_t room, Status& status) {
        EmojiSourceOn<Unit, Block> source(text);
        return rewrite_text(text, top, source, names, sink, room, status);
    }
    static RewriteEnd replace_matches(Text text, std::uint32_t top, const FixedInserter& replacement, AnySink& sink,
                                      std::size_t room, Status& status) {
        EmojiSourceOn<Unit, Block> source(text);
        return rewrite_text(text, top, source, replacement, sink, room, status);
    }

    // Filled by position, so the order must follow the fields of UnitOperations. The compiler
    // catches most swaps by type, but count_emoji and count_distinct_emoji share a signature and
    // would change places silently.
    static constexpr UnitOperations<Unit> kEntries = {
        &find_unit,
        &has_surrogate,
        &range_top_of,
        &end_of_name_run,
        &copy_units<std::uint8_t>,
        &copy_units<std::uint16_t>,
        &copy_units<std::uint32_t>,
        &count_emoji,
        &count_distinct_emoji,
        &all_emoji,
        &distinct_emoji,
        &write_names,
        &replace_matches,
    };
};

// Being constexpr, it lets each implementation's table be constinit and thus ready before any code
// runs.
template <class Block>
constexpr Implementation implementation_on() {
    return {Block::kName, OperationsOn<Block, std::uint8_t>::kEntries, OperationsOn<Block, std::uint16_t>::kEntries,
            OperationsOn<Block, std::uint32_t>::kEntries};
}

}  // namespace
}  // namespace scan::text::implementations
