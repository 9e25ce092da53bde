// The emoji scanner over arbitrary text, in the narrowest form that holds it
// (as a str holds it): every match is a stored sequence in place, matches
// come in order without overlap, the search is leftmost-longest (no stored
// sequence starts anywhere between two matches, and each match is the
// longest one at its start), and the listing functions and the purely-emoji
// test of the UTF-8 entry agree with the matches. Every implementation the
// processor runs (text/implementation.hpp) lists the same matches, and
// writes the same demojize and replace_emoji of the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/emoji_starts.hpp"
#include "database/emoji_table.hpp"
#include "database/language.hpp"
#include "database/trie.hpp"
#include "fuzz_input.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_forms.hpp"
#include "support/utf8_entry.hpp"
#include "text/any_sink.hpp"
#include "text/demojize.hpp"
#include "text/emoji_scanner.hpp"
#include "text/implementation.hpp"
#include "text/replace_emoji.hpp"

namespace {

using namespace scan;

// The scanner looks for no ASCII character but through the keycap mark.
void check_ascii_first_code_points() {
    for (char32_t cp = 0; cp < 0x80; ++cp) SCAN_REQUIRE(test::is_first_code_point(cp) == db::is_keycap_base(cp));
}

// No stored sequence starts at any position of text[from, to).
void check_no_match_between(std::span<const std::uint32_t> units, std::size_t from, std::size_t to) {
    for (std::size_t pos = from; pos < to; ++pos) SCAN_REQUIRE(!db::match_longest_at(units, pos).has_value());
}

// A text is purely emoji when what lies between the matches is nothing but
// variation selectors and, after the first match, zero width joiners.
bool pure_by_matches(std::u32string_view text, const std::vector<text::EmojiMatch>& matches) {
    auto gap_allowed = [&](std::size_t from, std::size_t to, bool emoji_seen) {
        for (char32_t cp : text.substr(from, to - from))
            if (!(cp == 0xFE0E || cp == 0xFE0F || (cp == 0x200D && emoji_seen))) return false;
        return true;
    };
    std::size_t last_end = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (!gap_allowed(last_end, matches[i].start, i > 0)) return false;
        last_end = matches[i].end;
    }
    return gap_allowed(last_end, text.size(), !matches.empty());
}

template <CodeUnit Unit>
std::u32string rewritten_by(const text::Implementation& implementation, std::span<const Unit> units, bool names) {
    static const text::NameInserter kNames(db::Language::english(), U":", U":");
    static const std::vector<std::uint32_t> kReplacement = {0x2192, 0x1F44D};
    static const text::FixedInserter kFixed{AnyUnits(std::span<const std::uint32_t>(kReplacement))};
    std::uint32_t largest = 0;
    for (Unit unit : units) largest = std::max<std::uint32_t>(largest, unit);
    test::utf8_entry::UnitsSink sink;
    text::SinkRef<test::utf8_entry::UnitsSink> any_sink(sink);
    Status status = Done{};
    const text::UnitOperations<Unit>& entries = implementation.of<Unit>();
    const text::RewriteEnd end =
        names ? entries.write_names(units, range_top(largest), kNames, any_sink, 1, status)
              : entries.replace_matches(units, range_top(largest), kFixed, any_sink, units.size(), status);
    SCAN_REQUIRE(end == text::RewriteEnd::written);
    return sink.result();
}

template <CodeUnit Unit>
void check_implementations(std::span<const Unit> units, const std::vector<text::EmojiMatch>& matches) {
    std::optional<std::u32string> named, replaced;
    for (const text::Implementation* implementation : text::runnable_implementations()) {
        std::vector<text::EmojiMatch> listed;
        SCAN_REQUIRE(implementation->of<Unit>().all_emoji(units, listed) && listed.size() == matches.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            SCAN_REQUIRE(listed[i].id == matches[i].id && listed[i].start == matches[i].start &&
                         listed[i].end == matches[i].end);
        std::u32string by_names = rewritten_by(*implementation, units, true);
        std::u32string by_fixed = rewritten_by(*implementation, units, false);
        SCAN_REQUIRE(!named || (*named == by_names && *replaced == by_fixed));
        named = std::move(by_names);
        replaced = std::move(by_fixed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ascii_checked = (check_ascii_first_code_points(), true);
    (void)ascii_checked;

    std::string utf8 = test::utf8_from_bytes({reinterpret_cast<const char*>(data), size});
    std::u32string text = test::utf8_entry::decode(utf8);
    const std::vector<std::uint32_t> wide(text.begin(), text.end());
    std::span<const std::uint32_t> code_points(wide);

    std::vector<text::EmojiMatch> matches;
    test::utf8_entry::NarrowestUnits(utf8).visit([&](auto units) {
        using Unit = typename decltype(units)::value_type;
        test::ExactUnits<Unit> copy(units);
        text::EmojiScanner<Unit> scanner(copy.view());
        while (std::optional<text::EmojiMatch> match = scanner.next_match()) matches.push_back(*match);
        SCAN_REQUIRE(!scanner.next_match().has_value());
        SCAN_REQUIRE(!scanner.next_match().has_value());
        SCAN_REQUIRE(!scanner.surrogate_seen());
        check_implementations(copy.view(), matches);
    });
    SCAN_REQUIRE(test::utf8_entry::emoji_matches(utf8).size() == matches.size());

    std::size_t previous_end = 0;
    for (const text::EmojiMatch& match : matches) {
        SCAN_REQUIRE(match.start >= previous_end);
        SCAN_REQUIRE(match.start < match.end);
        SCAN_REQUIRE(match.end <= text.size());

        std::span<const std::uint32_t> matched = code_points.subspan(match.start, match.end - match.start);
        SCAN_REQUIRE(test::utf8_of(matched) == db::text_of(match.id));
        SCAN_REQUIRE(db::match_exact(matched) == match.id);

        // Leftmost: nothing starts in the gap; longest: the trie agrees at the start.
        check_no_match_between(code_points, previous_end, match.start);
        std::optional<db::TrieMatch> longest = db::match_longest_at(code_points, match.start);
        SCAN_REQUIRE(longest && longest->id == match.id && longest->length == matched.size());
        previous_end = match.end;
    }
    check_no_match_between(code_points, previous_end, text.size());

    // The listing functions see the same matches.
    SCAN_REQUIRE(test::utf8_entry::count_emoji(utf8) == matches.size());
    std::vector<std::string> distinct;
    std::vector<bool> seen(db::kRecordCount, false);
    for (const text::EmojiMatch& match : matches) {
        if (seen[match.id]) continue;
        seen[match.id] = true;
        distinct.emplace_back(db::text_of(match.id));
    }
    SCAN_REQUIRE(test::utf8_entry::count_distinct_emoji(utf8) == distinct.size());
    SCAN_REQUIRE(test::utf8_entry::distinct_emoji_texts(utf8) == distinct);

    SCAN_REQUIRE(test::utf8_entry::purely_emoji(utf8) == pure_by_matches(text, matches));
    return 0;
}
