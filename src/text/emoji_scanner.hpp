#pragma once

// The left-to-right, leftmost-longest search for emoji in a text of one of
// the fixed-width forms (common/code_unit.hpp). Every operation that looks for emoji
// within a text finds them through this one scanner, so they all agree on
// where an emoji starts, where it ends and which record it is; purely_emoji,
// which asks whether a whole text is emoji and joiners, steps from match to
// match with the same trie lookup instead. Positions are unit indices, which
// are the indices of the Python str.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "database/emoji_starts.hpp"
#include "database/emoji_table.hpp"
#include "database/trie.hpp"
#include "text/kernels/stop_finder.hpp"
#include "text/simd/block.hpp"

namespace scan::text {

// Whether a text whose code points all lie in the range of this range top
// (common/code_unit.hpp) can hold an emoji, a variation selector or a surrogate.
// Every stored sequence holds a code point beyond ASCII (the generator checks
// that those which begin with an ASCII character are keycaps, which end in
// U+20E3), so an ASCII text holds none of them and needs no scan.
constexpr bool may_need_scan(std::uint32_t text_range_top) { return text_range_top > 0x7F; }

struct EmojiMatch {
    db::EmojiId id;
    std::size_t start;
    std::size_t end;  // exclusive
};

// What the scanner stopped at.
enum class Found : std::uint8_t {
    emoji,           // a stored sequence, [start, end)
    stray_selector,  // with Stops::selectors_too: a variation selector outside every emoji, at start
    surrogate,       // a surrogate code point at start; the text is no valid argument, and the scan ends
    end,             // the end of the text; every later call finds it again
};

struct ScanStep {
    Found what;
    db::EmojiId id;  // for Found::emoji
    std::size_t start;
    std::size_t end;
};

// With kTrackPassed, the scanner also knows the range top of the text that
// lies outside every emoji and stray selector it found (passed_top), which is
// what a rewrite copies. Block is that of the implementation that runs it
// (text/implementation.hpp).
template <CodeUnit Unit, bool kTrackPassed = false, class Block = simd::NativeBlock>
class EmojiScanner {
public:
    // The text must outlive the scanner.
    // Tracking the copied text needs the stray selectors found: a selector
    // that begins a keycap's U+FE0F is then a stop, never passed.
    explicit EmojiScanner(std::span<const Unit> text, Stops stops = Stops::emoji)
        : text_(text), stops_(kTrackPassed ? Stops::selectors_too : stops), finder_(stops_) {}

    // Scans text from its start, as a new scanner would, without making its
    // constants again: one scanner serves many texts, each while it lives.
    void restart(std::span<const Unit> text) {
        text_ = text;
        finder_.restart();
        pos_ = 0;
        surrogate_seen_ = false;
    }

    // Inline: every operation's loop over the matches runs through it.
    SCAN_ALWAYS_INLINE ScanStep next() {
        const Unit* data = text_.data();
        const std::size_t size = text_.size();
        while (pos_ < size) {
            const std::size_t from = pos_;
            const std::size_t at = finder_.find(text_, from);
            if (at == size) break;
            const char32_t unit = data[at];
            // Most stops begin a stored sequence. The keycap mark, the
            // selectors and the surrogates begin none (the kernel tests check
            // this), so they are only seen below.
            const db::RootEntry root = db::root_entry(unit);
            if (root.child() != 0) [[likely]] {
                db::TrieMatch found = db::longest_match_from(text_, at, root);
                if (found.length) [[likely]] {
                    pos_ = at + found.length;
                    return {Found::emoji, found.id, at, pos_};
                }
            } else if (unit == kKeycapMark || unit == kEmojiSelector) {
                // A keycap begins at the ASCII base before the mark, or before
                // the U+FE0F before it; no other sequence begins with an ASCII
                // character.
                std::size_t base = kNotFound;
                if (at > from && db::is_keycap_base(data[at - 1]))
                    base = at - 1;
                else if (unit == kKeycapMark && at >= from + 2 && data[at - 1] == kEmojiSelector &&
                         db::is_keycap_base(data[at - 2]))
                    base = at - 2;
                if (base != kNotFound) {
                    db::TrieMatch found = db::longest_match_at(text_, base);
                    if (found.length) {
                        pos_ = base + found.length;
                        return {Found::emoji, found.id, base, pos_};
                    }
                }
            } else if (kernels::is_surrogate(unit)) [[unlikely]] {
                surrogate_seen_ = true;
                pos_ = size;
                return {Found::surrogate, 0, at, at + 1};
            }
            pos_ = at + 1;
            if (stops_ == Stops::selectors_too && is_selector(unit)) return {Found::stray_selector, 0, at, at + 1};
            finder_.note_passed(data[at]);
        }
        pos_ = size;
        return {Found::end, 0, size, size};
    }

    // The next emoji; nothing at the end of the text or at a surrogate (see
    // surrogate_seen). Only for Stops::emoji.
    SCAN_ALWAYS_INLINE std::optional<EmojiMatch> next_match() {
        ScanStep step = next();
        if (step.what != Found::emoji) return std::nullopt;
        return EmojiMatch{step.id, step.start, step.end};
    }

    bool surrogate_seen() const { return surrogate_seen_; }

    // The range top of the text outside the emoji and stray selectors found
    // so far, up to the start of the last step found.
    std::uint32_t passed_top() const requires kTrackPassed { return finder_.passed_top(); }

    // Whether passed_top() is beyond top, a range top.
    SCAN_ALWAYS_INLINE bool passed_beyond(std::uint32_t top) const requires kTrackPassed {
        return finder_.passed_beyond(top);
    }

private:
    std::span<const Unit> text_;
    Stops stops_;
    kernels::StopFinder<Block, Unit, kTrackPassed> finder_;
    std::size_t pos_ = 0;
    bool surrogate_seen_ = false;
};

}  // namespace scan::text
