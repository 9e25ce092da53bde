// Every kernel of text/kernels on the portable block and on the native one
// (SSE2 or NEON where the target has them; AVX2 in kernels_test_avx2, built
// for it, which skips on a processor without it), against its plain definition, in
// each of the three widths: the interesting unit (each kind of stop of the
// scan and the values beside it, the surrogate, selector and range limits) at
// every position of texts that end inside, at and after one and four blocks,
// on backgrounds of ASCII and of wider characters, from several positions.
// The lane tests are also checked on every unit value there is.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/code_unit.hpp"
#include "database/emoji_starts.hpp"
#include "database/unicode_properties.hpp"
#include "text/kernels/convert_units.hpp"
#include "text/kernels/find_unit.hpp"
#include "text/kernels/name_run.hpp"
#include "text/kernels/range_top.hpp"
#include "text/kernels/stop_finder.hpp"
#include "text/kernels/surrogates.hpp"
#include "text/simd/block.hpp"

#include "support/check.hpp"
#include "support/database_model.hpp"

namespace {

using scan::kNotFound;
using scan::text::Stops;
using scan::text::simd::NativeBlock;
using scan::text::simd::ScalarBlock;
namespace kernels = scan::text::kernels;

#if defined(SCAN_FORCE_SCALAR)
static_assert(std::is_same_v<NativeBlock, ScalarBlock>, "SCAN_FORCE_SCALAR runs the kernels on the portable block");
#endif

constexpr Stops kBothStops[] = {Stops::emoji, Stops::selectors_too};

const char* stops_name(Stops stops) { return stops == Stops::emoji ? "emoji stops" : "selector stops"; }

// Where a kernel ran, for the message of a failed check.
struct Where {
    const char* kernel;
    std::size_t width;
    std::uint32_t unit;
    std::uint32_t background;
    std::size_t length;
    std::size_t at;  // kNotFound: the text is all background
    std::size_t from;

    std::string operator()(const char* block, const char* detail = "") const {
        char buf[240];
        std::snprintf(buf, sizeof buf,
                      "%s on the %s block%s, %zu-byte units, U+%04X at %lld of %zu on U+%04X, from %zu", kernel, block,
                      detail, width, unsigned(unit), at == kNotFound ? -1LL : static_cast<long long>(at), length,
                      unsigned(background), from);
        return buf;
    }
};

template <class T>
void agree(const Where& where, T plain, T scalar, T native, const char* detail = "") {
    if (!(scalar == plain)) scan::test::check(false, where(ScalarBlock::kName, detail));
    if (!(native == plain)) scan::test::check(false, where(NativeBlock::kName, detail));
}

// The stops of the scan and the values on either side of each, the limits of
// the forms, the surrogates and the selectors, and units whose low bits are
// those of a stop.
std::vector<std::uint32_t> interesting_units() {
    std::set<std::uint32_t> units = {0x00,    0x23,    0x31,    0x7F,    0x80,    0xA8,    0xAA,   0xAD,   0xAF,
                                     0xFF,    0x100,   0x1A9,   0x20E2,  0x20E3,  0x20E4,  0xD7FF, 0xD800, 0xDBFF,
                                     0xDC00,  0xDFFF,  0xE000,  0xFE0D,  0xFE0E,  0xFE0F,  0xFE10, 0xFFFF, 0x10000,
                                     0x100AE, 0x120E3, 0x1D800, 0x1FE0F, 0x2203C, 0x10FFFF};
    for (std::uint32_t cp : scan::db::kLatin1FirstCodePoints) units.insert({cp - 1, cp, cp + 1});
    auto edges = [&](const scan::db::CodePointRange& range) {
        units.insert({range.first - 1, range.first, range.first + 1, range.last - 1, range.last, range.last + 1});
    };
    for (const scan::db::CodePointRange& range : scan::db::kBmpStartRanges) edges(range);
    edges(scan::db::kSupplementaryStartRange);
    return {units.begin(), units.end()};
}

// The lanes of the widest block.
template <class Unit>
constexpr std::size_t kLanes = NativeBlock::kLanes<Unit>;

// Lengths that end inside, at and after one and four blocks: every length
// up to two blocks and one unit, then those around four blocks.
template <class Unit>
std::vector<std::size_t> block_lengths() {
    constexpr std::size_t k = kLanes<Unit>;
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 2 * k + 1; ++n) lengths.push_back(n);
    lengths.insert(lengths.end(), {3 * k, 4 * k - 1, 4 * k, 4 * k + 1, 4 * k + k / 2, 5 * k + 1});
    return lengths;
}

template <class Unit>
bool fits(std::uint32_t cp) {
    return scan::fits<Unit>(cp);
}

// Calls visit(text, where) for the interesting unit at every position of
// texts of each length on each background that fits and is not the unit, and
// for texts of background alone; where.from is left 0.
template <class Unit, class Visit>
void for_each_placement(const char* kernel, std::span<const std::uint32_t> units,
                        std::span<const std::uint32_t> backgrounds, const std::vector<std::size_t>& lengths,
                        Visit visit) {
    for (std::uint32_t background : backgrounds) {
        if (!fits<Unit>(background)) continue;
        for (std::size_t length : lengths) {
            std::vector<Unit> text(length, static_cast<Unit>(background));
            visit(std::span<const Unit>(text),
                  Where{kernel, sizeof(Unit), background, background, length, kNotFound, 0});
        }
        for (std::uint32_t unit : units) {
            if (!fits<Unit>(unit) || unit == background) continue;
            for (std::size_t length : lengths) {
                for (std::size_t at = 0; at < length; ++at) {
                    std::vector<Unit> text(length, static_cast<Unit>(background));
                    text[at] = static_cast<Unit>(unit);
                    visit(std::span<const Unit>(text), Where{kernel, sizeof(Unit), unit, background, length, at, 0});
                }
            }
        }
    }
}

// The start positions of a search: the text's start, the position of the
// unit and the one after it, and the end.
std::vector<std::size_t> starts(const Where& where) {
    std::vector<std::size_t> from = {0, where.length};
    if (where.at != kNotFound) from.insert(from.end(), {where.at, where.at + 1});
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    std::erase_if(from, [&](std::size_t f) { return f > where.length; });
    return from;
}

// --- find_unit ---

template <class Unit>
void check_find_unit(std::span<const std::uint32_t> units) {
    const std::uint32_t backgrounds[] = {'a', 0xE9, 0x4E00, 0x10400};
    auto visit = [](std::span<const Unit> text, Where where) {
        for (std::size_t from : starts(where)) {
            where.from = from;
            Unit needle = static_cast<Unit>(where.unit);
            std::size_t plain = kNotFound;
            for (std::size_t i = from; i < text.size() && plain == kNotFound; ++i)
                if (text[i] == needle) plain = i;
            agree(where, plain, kernels::find_unit<ScalarBlock>(text, from, needle),
                  kernels::find_unit<NativeBlock>(text, from, needle));
        }
    };
    for_each_placement<Unit>("find_unit", units, backgrounds, block_lengths<Unit>(), visit);
    // A needle that differs from the background in one bit only, low or high.
    for (std::uint32_t unit : units) {
        for (std::uint32_t flipped : {unit ^ 1u, unit ^ 0x80u, unit ^ 0x100u, unit ^ 0x10000u}) {
            const std::uint32_t near[] = {flipped};
            if (fits<Unit>(flipped))
                for_each_placement<Unit>("find_unit near", std::span(&unit, 1), near, block_lengths<Unit>(), visit);
        }
    }
}

// --- has_surrogate ---

template <class Unit>
void check_has_surrogate(std::span<const std::uint32_t> units) {
    const std::uint32_t backgrounds[] = {'a', 0xFFFF, 0x10400};
    for_each_placement<Unit>(
        "has_surrogate", units, backgrounds, block_lengths<Unit>(), [](std::span<const Unit> text, Where where) {
            bool plain = std::any_of(text.begin(), text.end(), [](Unit u) { return u >= 0xD800 && u <= 0xDFFF; });
            agree(where, plain, kernels::has_surrogate<ScalarBlock>(text), kernels::has_surrogate<NativeBlock>(text));
        });
}

// --- range_top_of ---

template <class Unit>
void check_range_top(std::span<const std::uint32_t> units) {
    const std::uint32_t backgrounds[] = {'a', 0xE9, 0x4E00};
    // The kernel tests its limit once every eight blocks: lengths around one and two of those too.
    constexpr std::size_t k = kLanes<Unit>;
    std::vector<std::size_t> lengths = block_lengths<Unit>();
    lengths.insert(lengths.end(), {8 * k - 1, 8 * k, 8 * k + 1, 16 * k, 16 * k + 1, 17 * k + 3});
    for_each_placement<Unit>("range_top_of", units, backgrounds, lengths, [&](std::span<const Unit> text, Where where) {
        for (std::uint32_t limit : {0x7Fu, 0xFFu, 0xFFFFu, 0x10FFFFu}) {
            std::uint32_t largest = 0;
            for (Unit u : text) largest = std::max<std::uint32_t>(largest, u);
            std::uint32_t plain = text.empty() ? 0x7F : std::min(scan::range_top(largest), limit);
            char detail[40];
            std::snprintf(detail, sizeof detail, " with limit U+%04X", unsigned(limit));
            agree(where, plain, kernels::range_top_of<ScalarBlock>(text, limit),
                  kernels::range_top_of<NativeBlock>(text, limit), detail);
        }
    });
}

// --- copy_units ---

template <class From, class To>
void check_copy(std::span<const std::uint32_t> units) {
    using Narrower = std::conditional_t<(sizeof(From) > sizeof(To)), To, From>;
    // Backgrounds that vary along the text, so that a unit copied to the wrong place shows.
    for (std::uint32_t unit : units) {
        if (!fits<Narrower>(unit)) continue;
        for (std::size_t length : block_lengths<Narrower>()) {
            for (std::size_t at = 0; at <= length; ++at) {  // at == length: no unit placed
                std::vector<From> text(length);
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<From>(fits<Narrower>(0x1F0 + i) && i % 3 ? 0x1F0 + i : 'A' + i % 26);
                if (at < length) text[at] = static_cast<From>(unit);
                constexpr To kGuard = static_cast<To>(0x5A);
                auto copied = [&](auto block) {
                    std::vector<To> out(length + 2, kGuard);
                    kernels::copy_units<decltype(block)>(text.data(), length, out.data() + 1);
                    return out;
                };
                std::vector<To> plain(length + 2, kGuard);
                for (std::size_t i = 0; i < length; ++i) plain[i + 1] = static_cast<To>(text[i]);
                char detail[48];
                std::snprintf(detail, sizeof detail, " to %zu-byte units", sizeof(To));
                Where where{"copy_units", sizeof(From), unit, 'A', length, at == length ? kNotFound : at, 0};
                agree(where, plain, copied(ScalarBlock{}), copied(NativeBlock{}), detail);
            }
        }
    }
}

template <class From>
void check_copies_from(std::span<const std::uint32_t> units) {
    check_copy<From, std::uint8_t>(units);
    check_copy<From, std::uint16_t>(units);
    check_copy<From, std::uint32_t>(units);
}

// --- end_of_name_run ---

template <class Unit>
void check_name_run() {
    // The edges of the ASCII name characters (every unit value goes through
    // the lane test in sweep_lane_tests), Latin-1 letters and signs, and wider
    // name characters and others.
    std::vector<std::uint32_t> units;
    for (char c : std::string_view(" !\"#%&'()*+,-./09:@AZ[_`az{~")) units.push_back(static_cast<unsigned char>(c));
    units.insert(units.end(),
                 {0x00,   0x7F,   0x80,   0xA9,   0xAA,   0xB5,   0xC0,   0xD7,    0xF7,    0xFF,    0x100,   0x2019,
                  0x20E3, 0x30A4, 0x3000, 0xD800, 0xDFFF, 0xFE0F, 0xFFFF, 0x10000, 0x1D49C, 0x1F600, 0x10FFFF});
    // Name characters all: ASCII, Latin-1, katakana, a supplementary letter.
    const std::uint32_t backgrounds[] = {'a', 0xE9, 0x30A4, 0x1D49C};
    for (std::uint32_t background : backgrounds)
        scan::test::check(scan::db::is_name_char(background), "a background of name characters");
    for_each_placement<Unit>("end_of_name_run", units, backgrounds, block_lengths<Unit>(),
                             [](std::span<const Unit> text, Where where) {
                                 // On a background beyond ASCII the kernel goes unit by unit: from the start only.
                                 std::vector<std::size_t> from_positions =
                                     where.background < 0x80 ? starts(where) : std::vector<std::size_t>{0};
                                 for (std::size_t from : from_positions) {
                                     where.from = from;
                                     std::size_t plain = from;
                                     while (plain < text.size() && scan::db::is_name_char(text[plain])) ++plain;
                                     agree(where, plain, kernels::end_of_name_run<ScalarBlock>(text, from),
                                           kernels::end_of_name_run<NativeBlock>(text, from));
                                 }
                             });
}

// The lanes of a block of consecutive unit values, first to first + lanes - 1
// (those past last repeat last), through a lane test, against a plain test of
// each value.
template <class Unit, class Block, class LaneTest, class Plain>
void sweep(const char* kernel, std::uint32_t last, LaneTest lane_test, Plain plain) {
    constexpr std::size_t n = Block::template kLanes<Unit>;
    int failed = 0;
    for (std::uint64_t first = 0; first <= last; first += n) {
        Unit values[n];
        for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<Unit>(std::min<std::uint64_t>(first + i, last));
        Block hit = lane_test(Block::load(values));
        Unit lanes[n];
        hit.store(lanes);
        for (std::size_t i = 0; i < n; ++i) {
            bool expected = plain(values[i]);
            bool all = lanes[i] == static_cast<Unit>(~Unit{0});
            if ((expected ? all : lanes[i] == 0) || failed > 3) continue;
            ++failed;
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s on the %s block, %zu-byte units: lane of U+%04X is %s", kernel,
                          Block::kName, sizeof(Unit), unsigned(values[i]), expected ? "not set" : "set");
            scan::test::check(false, buf);
        }
    }
}

template <class Unit, class Block>
void sweep_lane_tests() {
    const std::uint32_t last = std::min<std::uint32_t>(0x10FFFF, static_cast<Unit>(~Unit{0}));
    sweep<Unit, Block>(
        "ascii_name_lanes", last, [](const Block& x) { return kernels::ascii_name_lanes<Block, Unit>(x); },
        [](std::uint32_t cp) { return cp < 0x80 && scan::db::is_name_char(cp); });
    for (Stops stops : kBothStops) {
        kernels::StopLanes<Block, Unit> stop_lanes(stops);
        sweep<Unit, Block>(stops_name(stops), last, stop_lanes,
                           [&](std::uint32_t cp) { return scan::text::is_stop(cp, stops); });
    }
}

// --- the stops of the scan ---

// The coarse sets stop at every code point that can begin a stored sequence
// but the ASCII keycap bases, which the keycap mark stands for; and at every
// surrogate, and with selectors_too at the selectors.
void check_stop_sets() {
    int wrong = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        bool first = scan::test::is_first_code_point(cp);
        bool stop = scan::text::is_stop(cp, Stops::emoji);
        bool ok = cp < 0x80 ? !stop && first == scan::db::is_keycap_base(cp) : (!first || stop);
        ok = ok && scan::text::is_stop(cp, Stops::selectors_too) == (stop || scan::is_selector(cp));
        if (kernels::is_surrogate(cp)) ok = ok && stop;
        if (!ok && ++wrong <= 5) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "stop sets at U+%04X (first code point: %d, stop: %d)", unsigned(cp), first,
                          stop);
            scan::test::check(false, buf);
        }
    }
    scan::test::check(scan::text::is_stop(scan::kKeycapMark, Stops::emoji), "the keycap mark is a stop");
    // The scanner tests these stops only where no sequence begins.
    for (char32_t cp : {scan::kKeycapMark, scan::kTextSelector, scan::kEmojiSelector, char32_t{0xD800},
                        char32_t{0xDBFF}, char32_t{0xDC00}, char32_t{0xDFFF}})
        scan::test::check(!scan::test::is_first_code_point(cp),
                          "the keycap mark, the selectors and the surrogates begin no sequence");
    std::string bases;
    for (char32_t cp = 0; cp < 0x80; ++cp)
        if (scan::test::is_first_code_point(cp)) bases.push_back(static_cast<char>(cp));
    scan::test::check(bases == scan::db::kKeycapBases, "the ASCII first code points are the keycap bases");
}

// The first position at or after from where a new finder stops, or the text size.
template <class Block, class Unit>
std::size_t find_stop(std::span<const Unit> text, std::size_t from, Stops stops) {
    kernels::StopFinder<Block, Unit> finder(stops);
    return finder.find(text, from);
}

template <class Unit>
std::size_t plain_stop(std::span<const Unit> text, std::size_t from, Stops stops) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (scan::text::is_stop(text[i], stops)) return i;
    return text.size();
}

// Block lengths and the lengths around the finder's group of eight blocks,
// which it passes with one test where no unit can be a stop.
template <class Unit>
std::vector<std::size_t> group_lengths() {
    constexpr std::size_t k = kLanes<Unit>;
    std::vector<std::size_t> lengths = block_lengths<Unit>();
    lengths.insert(lengths.end(), {8 * k - 1, 8 * k, 8 * k + 1, 16 * k + 3});
    return lengths;
}

template <class Unit>
void check_find_stop(std::span<const std::uint32_t> units) {
    // No stop: ASCII, Latin-1, CJK, and a supplementary letter.
    const std::uint32_t backgrounds[] = {'a', 0xE9, 0x4E00, 0x10400};
    for (std::uint32_t background : backgrounds)
        scan::test::check(!scan::text::is_stop(background, Stops::selectors_too), "a background without stops");
    for_each_placement<Unit>(
        "find_stop", units, backgrounds, group_lengths<Unit>(), [](std::span<const Unit> text, Where where) {
            for (Stops stops : kBothStops) {
                for (std::size_t from : starts(where)) {
                    where.from = from;
                    agree(where, plain_stop(text, from, stops), find_stop<ScalarBlock>(text, from, stops),
                          find_stop<NativeBlock>(text, from, stops),
                          stops == Stops::emoji ? ", emoji stops" : ", selector stops");
                }
            }
        });
}

// A finder kept over a whole text, as the scanner keeps it, finds every stop
// in turn: on random texts of mostly wide characters that are no stops (so
// that its shortcut for the first wide unit of a block misses and is turned
// off) with stops among them.
template <class Unit>
void check_reused_finder(std::span<const std::uint32_t> units) {
    std::vector<std::uint32_t> pool;
    for (std::uint32_t unit : units)
        if (fits<Unit>(unit)) pool.push_back(unit);
    std::vector<std::uint32_t> plain_units;
    for (std::uint32_t cp : {0x61u, 0x20u, 0xE9u, 0x4E00u, 0x3042u, 0x10400u})
        if (fits<Unit>(cp)) plain_units.push_back(cp);
    std::mt19937 random(sizeof(Unit) * 7919);
    std::uniform_int_distribution<std::size_t> length_of(0, 12 * kLanes<Unit>);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int round = 0; round < 3000; ++round) {
        const int stop_rate = round % 3 == 0 ? 1 : round % 3 == 1 ? 5 : 30;
        std::vector<Unit> text(length_of(random));
        for (Unit& u : text) {
            const std::vector<std::uint32_t>& from = percent(random) < stop_rate ? pool : plain_units;
            u = static_cast<Unit>(from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
        }
        std::span<const Unit> view(text);
        for (Stops stops : kBothStops) {
            std::vector<std::size_t> plain, scalar, native;
            for (std::size_t pos = plain_stop(view, 0, stops); pos < text.size();
                 pos = plain_stop(view, pos + 1, stops))
                plain.push_back(pos);
            kernels::StopFinder<ScalarBlock, Unit> scalar_finder(stops);
            for (std::size_t pos = scalar_finder.find(view, 0); pos < text.size();
                 pos = scalar_finder.find(view, pos + 1))
                scalar.push_back(pos);
            kernels::StopFinder<NativeBlock, Unit> native_finder(stops);
            for (std::size_t pos = native_finder.find(view, 0); pos < text.size();
                 pos = native_finder.find(view, pos + 1))
                native.push_back(pos);
            Where where{"a reused StopFinder", sizeof(Unit), 0, 0, text.size(), kNotFound, 0};
            agree(where, plain, scalar, native, stops == Stops::emoji ? ", emoji stops" : ", selector stops");
        }
    }
}

// A tracking finder knows the range of what it passed: at each stop, and at
// the end, the range top of every unit before it that is no stop (the caller
// adds none of the stops here), and whether that lies beyond each range top.
template <class Unit>
void check_passed_range(std::span<const std::uint32_t> units) {
    const std::uint32_t backgrounds[] = {'a', 0xE9, 0x4E00, 0x10400};
    for_each_placement<Unit>(
        "passed range", units, backgrounds, group_lengths<Unit>(), [](std::span<const Unit> text, Where where) {
            auto check_finder = [&](auto finder, const char* block) {
                std::uint32_t passed = 0;
                std::size_t pos = 0;
                for (;;) {
                    const std::size_t stop = finder.find(text, pos);
                    for (std::size_t i = pos; i < stop; ++i) passed |= text[i];
                    where.from = stop;
                    const std::uint32_t top = scan::range_top(passed);
                    if (finder.passed_top() != top) scan::test::check(false, where(block, ", passed_top"));
                    for (std::uint32_t form : {0x7Fu, 0xFFu, 0xFFFFu, 0x10FFFFu})
                        if (finder.passed_beyond(form) != (top > form))
                            scan::test::check(false, where(block, ", passed_beyond"));
                    if (stop == text.size()) break;
                    pos = stop + 1;
                }
            };
            check_finder(kernels::StopFinder<ScalarBlock, Unit, true>(Stops::selectors_too), ScalarBlock::kName);
            check_finder(kernels::StopFinder<NativeBlock, Unit, true>(Stops::selectors_too), NativeBlock::kName);
        });
}

template <class Unit>
void check_width(std::span<const std::uint32_t> units) {
    check_find_unit<Unit>(units);
    check_has_surrogate<Unit>(units);
    check_range_top<Unit>(units);
    check_copies_from<Unit>(units);
    check_name_run<Unit>();
    check_find_stop<Unit>(units);
    check_reused_finder<Unit>(units);
    check_passed_range<Unit>(units);
    sweep_lane_tests<Unit, ScalarBlock>();
    sweep_lane_tests<Unit, NativeBlock>();
}

}  // namespace

int main() {
    std::printf("native block: %s\n", NativeBlock::kName);
    std::vector<std::uint32_t> units = interesting_units();
    check_stop_sets();
    check_width<std::uint8_t>(units);
    check_width<std::uint16_t>(units);
    check_width<std::uint32_t>(units);
    return scan::test::finish("the kernels agree with their definitions on both blocks");
}
