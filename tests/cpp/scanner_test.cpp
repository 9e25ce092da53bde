// The scanner of every width against the plain walk of reference_scan.hpp:
// pieces that begin or end the scan's special cases (the keycaps, which the
// block test finds by their mark and the scanner by looking back from it,
// selectors inside and outside emoji, surrogates, sequences beside their
// prefixes) at every position of texts that end inside, at and after one
// and four blocks, on backgrounds that repeat a piece's own parts, with
// either set of stops; and every stored sequence, which walks the trie's
// every edge to every terminal.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/code_unit.hpp"
#include "database/emoji_table.hpp"
#include "text/emoji_scanner.hpp"
#include "text/implementation.hpp"
#include "text/listing.hpp"
#include "text/reused_scanners.hpp"

#include "support/check.hpp"
#include "support/reference_scan.hpp"
#include "support/text_forms.hpp"
#include "support/text_model.hpp"

namespace {

using scan::text::Found;
using scan::text::ScanStep;
using scan::text::Stops;

const std::u32string kPieces[] = {
    U"1\uFE0F\u20E3",
    U"#\u20E3",
    U"*\uFE0F\u20E3",
    U"12\u20E3",
    U"\uFE0F\u20E3",
    U"\u20E3",
    U"\u00A9",
    U"\u00A9\uFE0F",
    U"\u00AE",
    U"\uFE0F",
    U"\uFE0E",
    U"\U0001F600",
    U"\U0001F1FA\U0001F1F8",
    U"\U0001F44D\U0001F3FB",
    U"\u2764\uFE0F",
    U"\u2764\uFE0E",
    U"\u231A\uFE0F",
    U"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F",
    U"\U0001F468\u200D\U0001F469\u200D\U0001F467",
};
// Surrogates, which no u32string literal may hold.
const std::u32string kSurrogatePieces[] = {{char32_t(0xD800)}, {char32_t(0xDFFF)}, {U'1', char32_t(0xDC00), 0x20E3}};

const char32_t kBackgrounds[] = {U'a', U'1', U'#', 0xE9, 0xFE0F, 0x20E3, 0x4E00, 0x10400};

std::string shown(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        char buf[16];
        std::snprintf(buf, sizeof buf, cp < 0x80 && cp > 0x20 ? "%c" : "<%X>", unsigned(cp));
        out += buf;
    }
    return out;
}

template <class Unit>
void check_scan(std::span<const Unit> text, const std::string& what) {
    // One scanner of each set of stops serves every text, restarted: left
    // after the text before at its end, at a surrogate, or here after a step.
    static scan::text::EmojiScanner<Unit> restarted[] = {scan::text::EmojiScanner<Unit>({}, Stops::emoji),
                                                         scan::text::EmojiScanner<Unit>({}, Stops::selectors_too)};
    for (Stops stops : {Stops::emoji, Stops::selectors_too}) {
        std::vector<ScanStep> expected = scan::test::reference_scan(text, stops);
        scan::text::EmojiScanner<Unit>& again = restarted[stops == Stops::emoji ? 0 : 1];
        if (text.size() % 2) {
            again.restart(text);
            again.next();
        }
        again.restart(text);
        scan::text::EmojiScanner<Unit> fresh(text, stops);
        auto check_steps = [&](scan::text::EmojiScanner<Unit>& scanner, const char* which) {
            bool same = true;
            for (const ScanStep& step : expected) same = same && scan::test::same_step(scanner.next(), step);
            // Then the end, and again the end.
            for (int i = 0; i < 2; ++i) {
                ScanStep end = scanner.next();
                same = same && end.what == Found::end && end.start == text.size() && end.end == text.size();
            }
            scan::test::check(same, what + (stops == Stops::emoji ? ", emoji stops" : ", selector stops") + which);
        };
        check_steps(fresh, "");
        check_steps(again, ", restarted");
    }
    // The matches alone, and the surrogate they stop at.
    std::vector<ScanStep> expected = scan::test::reference_scan(text, Stops::emoji);
    bool surrogate = !expected.empty() && expected.back().what == Found::surrogate;
    if (surrogate) expected.pop_back();
    scan::text::EmojiScanner<Unit> scanner(text);
    bool same = true;
    for (const ScanStep& step : expected) {
        std::optional<scan::text::EmojiMatch> match = scanner.next_match();
        same = same && match && match->id == step.id && match->start == step.start && match->end == step.end;
    }
    same = same && !scanner.next_match() && scanner.surrogate_seen() == surrogate && !scanner.next_match();
    scan::test::check(same, what + ", next_match");
    // The operations of every implementation find the same.
    for (const scan::text::Implementation* implementation : scan::text::runnable_implementations()) {
        const scan::text::UnitOperations<Unit>& entries = implementation->of<Unit>();
        std::optional<std::uint64_t> count = entries.count_emoji(text);
        std::vector<scan::text::EmojiMatch> matches;
        bool listed = entries.all_emoji(text, matches) == !surrogate && matches.size() == expected.size();
        for (std::size_t i = 0; listed && i < matches.size(); ++i)
            listed = matches[i].id == expected[i].id && matches[i].start == expected[i].start &&
                     matches[i].end == expected[i].end;
        const std::string where = what + " on the " + implementation->name + " implementation";
        scan::test::check(surrogate ? !count : count == expected.size(), where + ", count_emoji");
        scan::test::check(listed, where + ", all_emoji");
    }
    // The scanners that serve many texts, after every text before this one.
    static scan::text::ReusedScanners many;
    std::optional<std::uint64_t> count = many.count(text, 0x10FFFF);
    scan::test::check(surrogate ? !count : count == expected.size(), what + ", ReusedScanners::count");
    std::vector<scan::text::EmojiMatch> matches = {{0, 1, 2}};
    same = many.list(text, 0x10FFFF, matches) == !surrogate && matches.size() == expected.size();
    for (std::size_t i = 0; same && i < matches.size(); ++i)
        same = matches[i].id == expected[i].id && matches[i].start == expected[i].start &&
               matches[i].end == expected[i].end;
    scan::test::check(same, what + ", ReusedScanners::list");
}

template <class Unit>
void check_pieces(std::span<const std::u32string> pieces) {
    constexpr std::size_t k = scan::text::simd::NativeBlock::kLanes<Unit>;
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 2 * k + 1; ++n) lengths.push_back(n);
    lengths.insert(lengths.end(), {3 * k, 4 * k - 1, 4 * k, 4 * k + 1, 4 * k + k / 2, 5 * k + 1});
    for (const std::u32string& piece : pieces) {
        if (!scan::test::fits_all<Unit>(piece)) continue;
        for (char32_t background : kBackgrounds) {
            if (!scan::fits<Unit>(background)) continue;
            for (std::size_t length : lengths) {
                for (std::size_t at = 0; at + piece.size() <= length; ++at) {
                    std::u32string text(length, background);
                    text.replace(at, piece.size(), piece);
                    char where[64];
                    std::snprintf(where, sizeof where, " at %zu of %zu in %zu-byte units", at, length, sizeof(Unit));
                    check_scan(scan::test::ExactUnits<Unit>(text).view(),
                               shown(piece) + " on " + shown({&background, 1}) + where);
                }
            }
        }
    }
}

// Two pieces, so that one stands right before or after the other, at every
// distance within a block.
template <class Unit>
void check_piece_pairs() {
    constexpr std::size_t k = scan::text::simd::NativeBlock::kLanes<Unit>;
    for (const std::u32string& first : kPieces) {
        for (const std::u32string& second : kPieces) {
            for (std::size_t gap = 0; gap <= k; ++gap) {
                for (std::size_t lead : {std::size_t{0}, k - 1, k + 1}) {
                    std::u32string text = std::u32string(lead, U'1') + first + std::u32string(gap, U'a') + second;
                    if (!scan::test::fits_all<Unit>(text)) continue;
                    check_scan(scan::test::ExactUnits<Unit>(text).view(),
                               shown(text) + " in " + std::to_string(sizeof(Unit)) + "-byte units");
                }
            }
        }
    }
}

// Every stored sequence alone, between letters, and twice in a row: the
// reference finds each by its text, never through the trie.
void check_every_record() {
    for (scan::db::EmojiId id = 0; id < scan::db::kRecordCount; ++id) {
        std::vector<char32_t> code_points = scan::test::code_points(scan::db::text_of(id));
        const std::u32string record(code_points.begin(), code_points.end());
        for (const std::u32string& text : {record, U"a" + record + U"a", record + record}) {
            const std::string what = "record " + std::to_string(id) + " " + shown(text);
            check_scan(scan::test::ExactUnits<std::uint32_t>(text).view(), what + " in 4-byte units");
            if (scan::test::fits_all<std::uint16_t>(text))
                check_scan(scan::test::ExactUnits<std::uint16_t>(text).view(), what + " in 2-byte units");
        }
    }
}

}  // namespace

int main() {
    check_pieces<std::uint8_t>(kPieces);
    check_pieces<std::uint16_t>(kPieces);
    check_pieces<std::uint32_t>(kPieces);
    check_pieces<std::uint16_t>(kSurrogatePieces);
    check_pieces<std::uint32_t>(kSurrogatePieces);
    check_piece_pairs<std::uint8_t>();
    check_piece_pairs<std::uint16_t>();
    check_piece_pairs<std::uint32_t>();
    check_every_record();
    return scan::test::finish("the scanner agrees with the plain walk in every width");
}
