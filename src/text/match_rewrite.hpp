#pragma once

// The rewrite that demojize and replace_emoji share: every emoji of a text is
// replaced by what an inserter gives for it, and every variation selector
// outside all emoji is dropped; the rest is copied. The scan plans the steps
// before any output exists, so that the result's length and the range of its
// code points, and with them the form of the result str, are known before
// one pass writes it, every untouched stretch in one block.
//
// An inserter provides, for the n-th emoji of the text (ordinal n):
//   Result<Insertion> plan(db::EmojiId id, std::span<const Unit> emoji, std::size_t ordinal);
//     called once per emoji in text order while the text is scanned; an
//     error ends the rewrite;
//   template <CodeUnit Out> Out* write(db::EmojiId id, std::span<const Unit> emoji,
//                                      std::size_t ordinal, Out* out) const;
//     writes what plan measured and returns the end of what it wrote;
//   static constexpr bool kRescannable: whether plan may be called again for
//     the same emoji. A text denser in emoji than the plan's budget is then
//     scanned once to measure the result and once more to write it, so that
//     no call holds much more than its result; an inserter that calls foreign
//     code is planned whole instead.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "common/result.hpp"
#include "database/emoji_table.hpp"
#include "text/code_unit.hpp"
#include "text/code_units.hpp"
#include "text/emoji_scanner.hpp"
#include "text/kernels/copy_short.hpp"

namespace scan::text {

// What an inserter puts in place of one emoji: its length in code points and
// the range top of its largest code point.
struct Insertion {
    std::size_t length = 0;
    std::uint32_t top = 0x7F;
};

template <CodeUnit Unit, class Inserter>
class MatchRewrite {
public:
    // The text and the inserter must outlive the rewrite.
    MatchRewrite(std::span<const Unit> text, Inserter& inserter) : text_(text), inserter_(inserter) {
        const std::size_t budget =
            Inserter::kRescannable
                ? std::max<std::size_t>(kPlanBudgetFloor, text.size() * sizeof(Unit) / kTextBytesPerPlannedStep)
                : std::numeric_limits<std::size_t>::max();
        EmojiScanner<Unit, true> scanner(text, Stops::selectors_too);
        std::size_t planned_to = 0;
        for (ScanStep step = scanner.next(); step.what != Found::end; step = scanner.next()) {
            if (step.what == Found::surrogate) {
                surrogate_seen_ = true;
                return;
            }
            if (steps_.size() >= budget) {
                measure();
                return;
            }
            if (!add(step, planned_to)) return;
            planned_to = step.end;
        }
        stretches_top_ = scanner.copied_top();
    }

    // Whether the scan met a surrogate; the text is then no valid argument.
    bool surrogate_seen() const { return surrogate_seen_; }
    // The inserter's error, if it failed.
    const Status& status() const { return status_; }

    // Whether anything changes; if not, the result is the text itself.
    bool found_any() const { return measured_ || !steps_.empty(); }
    std::size_t result_length() const { return measured_ ? length_ : text_.size() - removed_ + inserted_; }

    // The range top of the result, given that of the text.
    std::uint32_t result_range_top(std::uint32_t text_top) const {
        return std::max(inserted_top_, std::min(stretches_top_, text_top));
    }

    // out has room for result_length() units of a width that holds every
    // code point of the result.
    template <CodeUnit Out>
    void write(Out* out) const {
        auto copy = [&](std::size_t from, std::size_t count) {
            copy_stretch(text_.data() + from, count, out);
            out += count;
        };
        if (!measured_) {
            walk(copy, [&](const Step& step, std::size_t at, std::size_t ordinal) {
                if (step.kind == StepKind::emoji) out = inserter_.write(step.id, text_.subspan(at, step.replaced), ordinal, out);
            });
            return;
        }
        rescan([&](const ScanStep& step, std::size_t copied_from, std::size_t ordinal) {
            copy(copied_from, step.start - copied_from);
            if (step.what == Found::emoji)
                out = inserter_.write(step.id, text_.subspan(step.start, step.end - step.start), ordinal, out);
        }, [&](std::size_t copied_from) { copy(copied_from, text_.size() - copied_from); });
    }

private:
    // Plans hold at most one step (8 bytes) per this many bytes of the text,
    // so at most half the text's own size, or this many steps for a short text.
    static constexpr std::size_t kTextBytesPerPlannedStep = 16;
    static constexpr std::size_t kPlanBudgetFloor = 4096;
    static constexpr std::size_t kGapLimit = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kShortStretch = 8;

    enum class StepKind : std::uint8_t { filler, emoji, selector };

    // Copy gap units, then drop replaced units and (for an emoji) insert its
    // replacement. Eight bytes a step; a gap too long for 32 bits is split
    // by fillers, which drop and insert nothing.
    struct Step {
        std::uint32_t gap;
        std::uint16_t id;
        std::uint8_t replaced;
        StepKind kind;
    };

    // Most stretches between emoji are short: those are copied inline.
    template <CodeUnit Out>
    SCAN_ALWAYS_INLINE static void copy_stretch(const Unit* from, std::size_t count, Out* to) {
        if constexpr (sizeof(Out) == sizeof(Unit)) {
            copy_short(from, count, to);
        } else if (count <= kShortStretch) {
            for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<Out>(from[i]);
        } else {
            copy_units(from, count, to);
        }
    }

    SCAN_ALWAYS_INLINE bool add(const ScanStep& step, std::size_t planned_to) {
        std::size_t gap = step.start - planned_to;
        for (; gap > kGapLimit; gap -= kGapLimit) steps_.push_back({static_cast<std::uint32_t>(kGapLimit), 0, 0, StepKind::filler});
        std::size_t replaced = step.end - step.start;
        if (step.what == Found::emoji) {
            Result<Insertion> insertion = inserter_.plan(step.id, text_.subspan(step.start, replaced), emoji_count_++);
            if (!insertion.ok()) {
                status_ = insertion.error();
                steps_.clear();
                return false;
            }
            inserted_ += insertion.value().length;
            inserted_top_ = std::max(inserted_top_, insertion.value().top);
        }
        steps_.push_back({static_cast<std::uint32_t>(gap), static_cast<std::uint16_t>(step.id),
                          static_cast<std::uint8_t>(replaced),
                          step.what == Found::emoji ? StepKind::emoji : StepKind::selector});
        removed_ += replaced;
        return true;
    }

    // Calls copy(from, count) for each kept stretch and step(step, at, ordinal)
    // for each step, in the order of the result.
    template <class Copy, class OnStep>
    void walk(Copy copy, OnStep on_step) const {
        std::size_t at = 0;
        std::size_t ordinal = 0;
        for (const Step& step : steps_) {
            copy(at, step.gap);
            at += step.gap;
            on_step(step, at, ordinal);
            if (step.kind == StepKind::emoji) ++ordinal;
            at += step.replaced;
        }
        copy(at, text_.size() - at);
    }

    // Scans the text again: on_step(step, copied_from, ordinal) for each emoji
    // and stray selector, then finish(copied_from). Returns the range top of
    // the copied stretches.
    template <class OnStep, class Finish>
    std::uint32_t rescan(OnStep on_step, Finish finish) const {
        EmojiScanner<Unit, true> scanner(text_, Stops::selectors_too);
        std::size_t copied_from = 0;
        std::size_t ordinal = 0;
        for (ScanStep step = scanner.next(); step.what != Found::end; step = scanner.next()) {
            if (step.what == Found::surrogate) internal_failure("a surrogate appeared in a text scanned before");
            on_step(step, copied_from, ordinal);
            if (step.what == Found::emoji) ++ordinal;
            copied_from = step.end;
        }
        finish(copied_from);
        return scanner.copied_top();
    }

    // The plan went over its budget: measure the result by a scan of its
    // own, and write it by another.
    void measure() {
        if constexpr (Inserter::kRescannable) {
            steps_ = {};
            measured_ = true;
            inserted_top_ = 0x7F;
            auto stretch = [&](std::size_t from, std::size_t to) { length_ += to - from; };
            stretches_top_ = rescan([&](const ScanStep& step, std::size_t copied_from, std::size_t ordinal) {
                stretch(copied_from, step.start);
                if (step.what != Found::emoji) return;
                Result<Insertion> insertion =
                    inserter_.plan(step.id, text_.subspan(step.start, step.end - step.start), ordinal);
                if (!insertion.ok()) internal_failure("an inserter that may be asked twice failed");
                length_ += insertion.value().length;
                inserted_top_ = std::max(inserted_top_, insertion.value().top);
            }, [&](std::size_t copied_from) { stretch(copied_from, text_.size()); });
        } else {
            internal_failure("a plan without a budget went over it");
        }
    }

    std::span<const Unit> text_;
    Inserter& inserter_;
    Status status_ = Done{};
    bool surrogate_seen_ = false;
    bool measured_ = false;
    std::vector<Step> steps_;     // unless measured_
    std::size_t emoji_count_ = 0;
    std::size_t removed_ = 0;     // unless measured_
    std::size_t inserted_ = 0;    // unless measured_
    std::size_t length_ = 0;      // if measured_
    std::uint32_t inserted_top_ = 0x7F;
    std::uint32_t stretches_top_ = 0x7F;
};

}  // namespace scan::text
