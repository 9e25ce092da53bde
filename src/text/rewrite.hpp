#pragma once

// The rewrite that demojize, replace_emoji and emojize share. A source finds,
// left to right, the stretches of a text to replace (an emoji, a name between
// delimiters) or to drop (a stray variation selector); an inserter gives what
// replaces each; the rest of the text is kept. One pass writes the result as
// it goes, with no plan kept: into a sink, in the narrowest form that holds
// what is written so far. A code point that needs a wider form moves what is
// written into one (at most three times, usually at the first wide
// character), so the result ends in the narrowest form that holds all of it,
// the form in which the interpreter keeps every str.
//
// A source over a text, for the rewrite of that text:
//   static std::size_t first_room(std::size_t text_size);
//     the room a result is best first given, in units; room never written is
//     never touched, and the finish gives it back. A result that outgrows it
//     grows to what the part written so far says the whole will take, a
//     little less (see grow), so that a room asks the allocator for no more
//     than the result keeps. A smaller room takes the same path as a long
//     result does.
//   RewriteStep next();                    the next stretch, after the last one
//   static constexpr bool kKnowsKeptTop;   whether it knows the range of the kept text:
//   bool kept_beyond(std::uint32_t top) const;
//   std::uint32_t kept_top() const;
//     whether the text kept so far (outside every stretch found, up to the
//     start of the last) holds a code point beyond top (a range top), and
//     the range top of that text.
// Where the source does not know it, the rewrite reads each kept stretch
// itself while the result's form is narrower than the text's.
//
// An inserter provides, for each replaced stretch, in text order:
//   Result<Insertion> measure(db::EmojiId id, std::span<const Unit> replaced);
//     called once per stretch; an error ends the rewrite (an inserter that
//     never fails returns the Insertion itself);
//   template <CodeUnit Out> Out* write(db::EmojiId id, std::span<const Unit> replaced, Out* out) const;
//     writes what the last measure measured and returns the end of it.
//
// A sink holds the result while it is written, in a form (the range top of
// code_unit.hpp: 0x7F, 0xFF, 0xFFFF or 0x10FFFF) with room for a capacity of
// units of that form's width:
//   bool start(std::size_t capacity, std::uint32_t top);   once, in the form of the first step
//   bool grow(std::size_t used, std::size_t capacity);     keeps the first used units
//   bool widen(std::size_t used, std::size_t capacity, std::uint32_t top);
//     moves the first used units into the wider form top
//   template <CodeUnit Out> Out* units();                  the units of the form's width
//   bool finish(std::size_t used);                          the result is the first used units
// Each returns false when it failed, with the error it reports set
// (Error::python_raised); the partial result is then the sink's to drop.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

#include "common/code_unit.hpp"
#include "common/debug_check.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"
#include "database/emoji_table.hpp"
#include "text/kernels/copy_short.hpp"
#include "text/unit_kernels.hpp"

namespace scan::text {

// What a source found.
enum class Stretch : std::uint8_t {
    replaced,   // [start, end) is replaced by the inserter's text for id
    dropped,    // [start, end) is left out
    surrogate,  // a surrogate code point at start: the text is no valid argument, and the rewrite ends
    end,        // the end of the text (start and end are its size); every later call finds it again
};

struct RewriteStep {
    Stretch what;
    db::EmojiId id;  // for Stretch::replaced
    std::size_t start;
    std::size_t end;
};

// What an inserter puts in place of one stretch: its length in code points
// and the range top of its largest code point.
struct Insertion {
    std::size_t length = 0;
    std::uint32_t top = 0x7F;
};

// How a rewrite ended. On anything but written, the sink's content is no result.
enum class RewriteEnd : std::uint8_t {
    written,    // the sink holds the result
    surrogate,  // the text holds a surrogate, so it is no valid argument
    failed,     // the inserter or the sink failed: see the status
};

template <CodeUnit Unit, class Source, class Inserter, class Sink>
class TextRewrite {
public:
    // text_top is no smaller than the range top of the text's largest code
    // point: the top of the text's form will do, and the text's own spares
    // reading kept stretches. The text, the source, the inserter, the sink
    // and the status, which gets the error of RewriteEnd::failed, must
    // outlive the rewrite.
    TextRewrite(std::span<const Unit> text, std::uint32_t text_top, Source& source, Inserter& inserter, Sink& sink,
                Status& status)
        : text_(text), text_top_(text_top), source_(source), inserter_(inserter), sink_(sink), status_(status) {
        SCAN_DCHECK(range_top_of(text, 0x10FFFF) <= text_top && text_top <= kTextTop,
                    "a code point of the text beyond its range top");
    }

    // Writes the result into the sink, first given room units; runs once.
    RewriteEnd run(std::size_t room) {
        Insertion insertion;
        RewriteStep step = source_.next();
        if (!measure(step, insertion)) return end_;
        // A text with nothing to replace or drop is its own result.
        capacity_ = std::max<std::size_t>(step.what == Stretch::end ? text_.size() : room, 1);
        const std::uint32_t top = needed_top<0x7F>(step, insertion);
        if (!sink_.start(capacity_, top)) return python_raised();
        return write_from(top, step, insertion);
    }

    // The inserter's or the sink's error, after RewriteEnd::failed.
    const Status& status() const { return status_; }

private:
    static constexpr std::uint32_t kTextTop = range_top(std::numeric_limits<Unit>::max());
    static constexpr std::size_t kShortStretch = 8;
    static constexpr unsigned kEstimatedGrowths = 16;

    template <std::uint32_t kTop>
    using UnitOf = std::conditional_t<kTop <= 0xFF, std::uint8_t,
                                      std::conditional_t<kTop <= 0xFFFF, std::uint16_t, std::uint32_t>>;

    // Most stretches between replacements are short: those are copied
    // inline. Every code point copied fits Out.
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

    // Measures the insertion of step, which the source just found; false
    // when the rewrite ends there (end_ tells how).
    SCAN_ALWAYS_INLINE bool measure(const RewriteStep& step, Insertion& insertion) {
        insertion = Insertion{};
        if (step.what == Stretch::replaced) {
            auto measured = inserter_.measure(step.id, text_.subspan(step.start, step.end - step.start));
            if constexpr (std::is_same_v<decltype(measured), Insertion>) {
                insertion = measured;
            } else {
                if (!measured.ok()) [[unlikely]] {
                    failed(measured.error());
                    return false;
                }
                insertion = measured.value();
            }
        } else if (step.what == Stretch::surrogate) [[unlikely]] {
            end_ = RewriteEnd::surrogate;
            return false;
        }
        return true;
    }

    // The range top that step (the kept stretch before it and its insertion)
    // needs, where it is beyond kTop; at most kTop otherwise.
    template <std::uint32_t kTop>
    SCAN_ALWAYS_INLINE std::uint32_t needed_top(const RewriteStep& step, const Insertion& insertion) {
        std::uint32_t top = insertion.top;
        // A form as wide as the text's holds every stretch of it.
        if constexpr (kTextTop > kTop) {
            if (text_top_ > kTop) {
                if constexpr (Source::kKnowsKeptTop) {
                    // The source knows the range of all it passed, which is every
                    // stretch up to this step's: a stretch that needs a wider form
                    // is read once.
                    if (source_.kept_beyond(kTop)) [[unlikely]]
                        top = std::max(top, source_.kept_top());
                } else {
                    top =
                        std::max(top, range_top_of(text_.subspan(copied_from_, step.start - copied_from_), text_top_));
                }
            }
        }
        return top;
    }

    SCAN_NOINLINE RewriteEnd write_from(std::uint32_t top, const RewriteStep& step, const Insertion& insertion) {
        switch (top) {
            case 0x7F: return write_in<0x7F>(step, insertion);
            case 0xFF: return write_in<0xFF>(step, insertion);
            case 0xFFFF: return write_in<0xFFFF>(step, insertion);
            default: return write_in<0x10FFFF>(step, insertion);
        }
    }

    // Writes step (its kept stretch and insertion, which fit the form kTop)
    // and every later one in that form, until the end or a step beyond it.
    template <std::uint32_t kTop>
    RewriteEnd write_in(RewriteStep step, Insertion insertion) {
        using Out = UnitOf<kTop>;
        Out* base = sink_.template units<Out>();
        Out* out = base + used_;
        Out* room_end = base + capacity_;
        for (;;) {
            const std::size_t gap = step.start - copied_from_;
            const std::size_t needed = gap + insertion.length;
            if (static_cast<std::size_t>(room_end - out) < needed) [[unlikely]] {
                used_ = static_cast<std::size_t>(out - base);
                if (!grow(used_ + needed, step.end)) return end_;
                base = sink_.template units<Out>();
                out = base + used_;
                room_end = base + capacity_;
            }
            copy_stretch(text_.data() + copied_from_, gap, out);
            out += gap;
            if (step.what == Stretch::end) {
                used_ = static_cast<std::size_t>(out - base);
                if (!sink_.finish(used_)) return python_raised();
                return RewriteEnd::written;
            }
            if (step.what == Stretch::replaced)
                out = inserter_.write(step.id, text_.subspan(step.start, step.end - step.start), out);
            copied_from_ = step.end;
            step = source_.next();
            if (!measure(step, insertion)) return end_;
            const std::uint32_t top = needed_top<kTop>(step, insertion);
            if (top > kTop) [[unlikely]] {
                used_ = static_cast<std::size_t>(out - base);
                return widened(top, step, insertion);
            }
        }
    }

    // Moves what is written into the form top, wider than the sink's, and
    // goes on there with step.
    SCAN_NOINLINE RewriteEnd widened(std::uint32_t top, const RewriteStep& step, const Insertion& insertion) {
        if (!sink_.widen(used_, capacity_, top)) return python_raised();
        return write_from(top, step, insertion);
    }

    // Room for at least needed units, once the text is consumed up to
    // consumed: the rest is estimated at the rate of what is written so far,
    // and given a sixteenth less than that (at least an eighth of the room,
    // where the estimate is larger), so that a uniform text's room stays
    // below its result. An allocator that learns the sizes of large blocks
    // from those freed (glibc maps anew each one larger than the largest
    // freed, on pages that fault in at their first write) then serves the
    // next call of that size from memory it kept, and grows the block in
    // place. Past kEstimatedGrowths estimates, a text whose rate keeps rising
    // grows geometrically.
    bool grow(std::size_t needed, std::size_t consumed) {
        std::size_t capacity = std::max(needed, capacity_ + capacity_ / 2);
        if (growths_ < kEstimatedGrowths) {
            const std::size_t rest = text_.size() - std::min(consumed, text_.size());
            const double rate = static_cast<double>(needed) / static_cast<double>(std::max<std::size_t>(consumed, 1));
            const auto estimate = static_cast<std::size_t>(static_cast<double>(rest) * rate);
            capacity = needed + std::max(estimate - estimate / 16, std::min(capacity_ / 8, estimate));
            // A rate that falls later (emoji first, plain text after) would
            // leave too much room: at most four times the room per step.
            capacity = std::min(capacity, std::max(needed, 4 * capacity_));
        }
        if (!sink_.grow(used_, capacity)) {
            python_raised();
            return false;
        }
        capacity_ = capacity;
        ++growths_;
        return true;
    }

    RewriteEnd failed(Error error) {
        set_error(status_, std::move(error));
        end_ = RewriteEnd::failed;
        return end_;
    }
    RewriteEnd python_raised() {
        set_python_raised(status_);
        end_ = RewriteEnd::failed;
        return end_;
    }

    std::span<const Unit> text_;
    std::uint32_t text_top_;
    Source& source_;
    Inserter& inserter_;
    Sink& sink_;
    Status& status_;
    RewriteEnd end_ = RewriteEnd::written;
    std::size_t copied_from_ = 0;  // the text before it is written
    std::size_t used_ = 0;         // units written, as of the last change of the sink
    std::size_t capacity_ = 0;
    unsigned growths_ = 0;
};

// Rewrites text, whose largest code point lies within the range top text_top,
// into sink, first given room units; status tells the error of RewriteEnd::failed.
template <CodeUnit Unit, class Source, class Inserter, class Sink>
RewriteEnd rewrite_text(std::span<const Unit> text, std::uint32_t text_top, Source& source, Inserter& inserter,
                        Sink& sink, std::size_t room, Status& status) {
    TextRewrite<Unit, Source, Inserter, Sink> rewrite(text, text_top, source, inserter, sink, status);
    return rewrite.run(room);
}

}  // namespace scan::text
