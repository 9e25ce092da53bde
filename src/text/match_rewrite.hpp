#pragma once

// The rewrite that demojize and replace_emoji share: every emoji of a text is
// replaced by what an inserter gives for it, and every variation selector
// outside all emoji is dropped; the rest is copied. One scan writes the
// result as it goes, with no plan kept: into a sink, in the narrowest form
// that holds what is written so far. A code point that needs a wider form
// moves what is written into one (at most three times, usually at the first
// wide character), so the result ends in the narrowest form that holds all
// of it, the form in which the interpreter keeps every str.
//
// An inserter provides, for each emoji of the text, in text order:
//   Result<Insertion> measure(db::EmojiId id, std::span<const Unit> emoji);
//     called once per emoji; an error ends the rewrite;
//   template <CodeUnit Out> Out* write(db::EmojiId id, std::span<const Unit> emoji, Out* out) const;
//     writes what the last measure measured and returns the end of it.
//
// A sink holds the result while it is written, in a form (the range top of
// code_unit.hpp: 0x7F, 0xFF, 0xFFFF or 0x10FFFF) with room for a capacity of
// units of that form's width:
//   bool start(std::size_t capacity, std::uint32_t top);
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

#include "common/platform.hpp"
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

// How a rewrite ended. On anything but written, the sink's content is no result.
enum class RewriteEnd : std::uint8_t {
    written,    // the sink holds the result
    surrogate,  // the text holds a surrogate, so it is no valid argument
    failed,     // the inserter or the sink failed: see the status
};

template <CodeUnit Unit, class Inserter, class Sink>
class MatchRewrite {
public:
    // The text, the inserter and the sink must outlive the rewrite.
    MatchRewrite(std::span<const Unit> text, Inserter& inserter, Sink& sink)
        : text_(text), inserter_(inserter), sink_(sink), scanner_(text, Stops::selectors_too) {}

    // Writes the result into the sink; runs once.
    RewriteEnd run() {
        // Room for half as much again as the text: a result a little longer
        // than the text (names a little longer than their emoji) then needs no
        // growth, which past a few hundred KB is a copy of all written so far.
        // Room never written is never touched, and the finish gives it back.
        capacity_ = std::max<std::size_t>(text_.size() + text_.size() / 2, 1);
        if (!sink_.start(capacity_, 0x7F)) return failed(Error::python_raised());
        Insertion insertion;
        ScanStep step = scanner_.next();
        if (!measure(step, insertion)) return end_;
        return write_in<0x7F>(step, insertion);
    }

    // The inserter's or the sink's error, after RewriteEnd::failed.
    const Status& status() const { return status_; }

private:
    static constexpr std::uint32_t kTextTop = range_top(std::numeric_limits<Unit>::max());
    static constexpr std::size_t kShortStretch = 8;

    template <std::uint32_t kTop>
    using UnitOf = std::conditional_t<kTop <= 0xFF, std::uint8_t,
                                      std::conditional_t<kTop <= 0xFFFF, std::uint16_t, std::uint32_t>>;

    // Most stretches between emoji are short: those are copied inline. Every
    // code point copied fits Out.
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

    // Measures the insertion of step, which the scan just found; false when
    // the rewrite ends there (end_ tells how).
    SCAN_ALWAYS_INLINE bool measure(const ScanStep& step, Insertion& insertion) {
        insertion = Insertion{};
        if (step.what == Found::emoji) {
            Result<Insertion> measured = inserter_.measure(step.id, text_.subspan(step.start, step.end - step.start));
            if (!measured.ok()) [[unlikely]] {
                failed(measured.error());
                return false;
            }
            insertion = measured.value();
        } else if (step.what == Found::surrogate) [[unlikely]] {
            end_ = RewriteEnd::surrogate;
            return false;
        }
        return true;
    }

    // Writes step (its stretch and insertion) and every later one in the
    // form kTop, until the end or a code point beyond that form.
    template <std::uint32_t kTop>
    RewriteEnd write_in(ScanStep step, Insertion insertion) {
        using Out = UnitOf<kTop>;
        Out* base = sink_.template units<Out>();
        Out* out = base + used_;
        Out* room_end = base + capacity_;
        for (;;) {
            // The scan knows the range of what it passed, which is every stretch
            // up to this step's: a stretch that needs a wider form is read once.
            std::uint32_t top = insertion.top;
            if constexpr (kTextTop > kTop)
                if (scanner_.copied_beyond(kTop)) [[unlikely]]
                    top = std::max(top, scanner_.copied_top());
            if (top > kTop) [[unlikely]] {
                used_ = static_cast<std::size_t>(out - base);
                return widened(top, step, insertion);
            }
            const std::size_t gap = step.start - copied_from_;
            const std::size_t needed = gap + insertion.length;
            if (static_cast<std::size_t>(room_end - out) < needed) [[unlikely]] {
                used_ = static_cast<std::size_t>(out - base);
                if (!grow(used_ + needed)) return end_;
                base = sink_.template units<Out>();
                out = base + used_;
                room_end = base + capacity_;
            }
            copy_stretch(text_.data() + copied_from_, gap, out);
            out += gap;
            if (step.what == Found::end) {
                used_ = static_cast<std::size_t>(out - base);
                if (!sink_.finish(used_)) return failed(Error::python_raised());
                return RewriteEnd::written;
            }
            if (step.what == Found::emoji)
                out = inserter_.write(step.id, text_.subspan(step.start, step.end - step.start), out);
            copied_from_ = step.end;
            step = scanner_.next();
            if (!measure(step, insertion)) return end_;
        }
    }

    // Moves what is written into the form top, wider than the sink's, and
    // goes on there with step.
    SCAN_NOINLINE RewriteEnd widened(std::uint32_t top, const ScanStep& step, const Insertion& insertion) {
        if (!sink_.widen(used_, capacity_, top)) return failed(Error::python_raised());
        switch (top) {
            case 0xFF: return write_in<0xFF>(step, insertion);
            case 0xFFFF: return write_in<0xFFFF>(step, insertion);
            default: return write_in<0x10FFFF>(step, insertion);
        }
    }

    // Room for at least needed units, grown geometrically.
    bool grow(std::size_t needed) {
        std::size_t capacity = std::max(needed, capacity_ + capacity_ / 2);
        if (!sink_.grow(used_, capacity)) {
            failed(Error::python_raised());
            return false;
        }
        capacity_ = capacity;
        return true;
    }

    RewriteEnd failed(Error error) {
        status_ = std::move(error);
        end_ = RewriteEnd::failed;
        return end_;
    }

    std::span<const Unit> text_;
    Inserter& inserter_;
    Sink& sink_;
    EmojiScanner<Unit, true> scanner_;
    Status status_ = Done{};
    RewriteEnd end_ = RewriteEnd::written;
    std::size_t copied_from_ = 0;  // the text before it is written
    std::size_t used_ = 0;         // units written, as of the last change of the sink
    std::size_t capacity_ = 0;
};

// Rewrites text into sink; status tells the error of RewriteEnd::failed.
template <CodeUnit Unit, class Inserter, class Sink>
RewriteEnd rewrite_matches(std::span<const Unit> text, Inserter& inserter, Sink& sink, Status& status) {
    MatchRewrite<Unit, Inserter, Sink> rewrite(text, inserter, sink);
    RewriteEnd end = rewrite.run();
    status = rewrite.status();
    return end;
}

}  // namespace scan::text
