// The emoji scanner over arbitrary text: every match is a stored sequence in
// place, matches come in order without overlap, their byte and code point
// offsets agree with the text, the search is leftmost-longest (no stored
// sequence starts anywhere between two matches, and each match is the longest
// one at its start), and the listing functions and the purely-emoji test agree
// with the matches.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "database/emoji_starts.hpp"
#include "database/emoji_table.hpp"
#include "database/trie.hpp"
#include "fuzz_input.hpp"
#include "text/emoji_scanner.hpp"
#include "text/listing.hpp"
#include "text/purely_emoji.hpp"
#include "text_model.hpp"

namespace {

using namespace scan;

void check_ascii_prefilter() {
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        bool keycap_base = byte == '#' || byte == '*' || (byte >= '0' && byte <= '9');
        FUZZ_REQUIRE(db::is_emoji_lead_byte(static_cast<unsigned char>(byte)) == keycap_base);
    }
}

// No stored sequence starts at any character of text[from, to).
void check_no_match_between(std::string_view text, std::size_t from, std::size_t to) {
    for (std::size_t pos = from; pos < to; pos += utf8::sequence_length(static_cast<unsigned char>(text[pos])))
        FUZZ_REQUIRE(!db::match_longest_at(text, pos).has_value());
}

// A text is purely emoji when what lies between the matches is nothing but
// variation selectors and, after the first match, zero width joiners.
bool pure_by_matches(std::string_view text, const std::vector<text::EmojiMatch>& matches) {
    auto gap_allowed = [&](std::size_t from, std::size_t to, bool emoji_seen) {
        for (char32_t cp : fuzz::code_points(text.substr(from, to - from)))
            if (!(cp == 0xFE0E || cp == 0xFE0F || (cp == 0x200D && emoji_seen))) return false;
        return true;
    };
    std::size_t last_end = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (!gap_allowed(last_end, matches[i].byte_start, i > 0)) return false;
        last_end = matches[i].byte_end;
    }
    return gap_allowed(last_end, text.size(), !matches.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prefilter_checked = (check_ascii_prefilter(), true);
    (void)prefilter_checked;

    fuzz::ExactCopy copy(fuzz::utf8_from_bytes({reinterpret_cast<const char*>(data), size}));
    std::string_view text = copy.view();

    // Code point index of every byte offset that starts a character.
    std::vector<std::size_t> starts = fuzz::character_starts(text);
    std::vector<std::size_t> char_index(text.size() + 1, SIZE_MAX);
    for (std::size_t i = 0; i < starts.size(); ++i) char_index[starts[i]] = i;

    text::EmojiScanner scanner(text);
    std::vector<text::EmojiMatch> matches;
    std::uint64_t previous_byte_end = 0;
    std::uint64_t previous_char_end = 0;
    while (std::optional<text::EmojiMatch> match = scanner.next_match()) {
        FUZZ_REQUIRE(match->byte_start >= previous_byte_end);
        FUZZ_REQUIRE(match->char_start >= previous_char_end);
        FUZZ_REQUIRE(match->byte_start < match->byte_end);
        FUZZ_REQUIRE(match->byte_end <= text.size());
        FUZZ_REQUIRE(fuzz::is_character_start(text, match->byte_start));
        FUZZ_REQUIRE(fuzz::is_character_start(text, match->byte_end));
        FUZZ_REQUIRE(match->char_start == char_index[match->byte_start]);
        FUZZ_REQUIRE(match->char_end == char_index[match->byte_end]);

        std::string_view matched = text.substr(match->byte_start, match->byte_end - match->byte_start);
        FUZZ_REQUIRE(matched == db::text_of(match->id));
        FUZZ_REQUIRE(match->char_end - match->char_start == fuzz::code_point_count(matched));
        FUZZ_REQUIRE(db::match_exact(matched) == match->id);

        // Leftmost: nothing starts in the gap; longest: the trie agrees at the start.
        check_no_match_between(text, previous_byte_end, match->byte_start);
        std::optional<db::TrieMatch> longest = db::match_longest_at(text, match->byte_start);
        FUZZ_REQUIRE(longest && longest->id == match->id && longest->byte_len == matched.size());

        previous_byte_end = match->byte_end;
        previous_char_end = match->char_end;
        matches.push_back(*match);
    }
    check_no_match_between(text, previous_byte_end, text.size());
    FUZZ_REQUIRE(!scanner.next_match().has_value());
    FUZZ_REQUIRE(!scanner.next_match().has_value());

    // The listing functions see the same matches.
    FUZZ_REQUIRE(text::count_emoji(text) == matches.size());
    std::vector<std::string_view> distinct;
    std::vector<bool> seen(db::kRecordCount, false);
    for (const text::EmojiMatch& match : matches) {
        if (seen[match.id]) continue;
        seen[match.id] = true;
        distinct.push_back(db::text_of(match.id));
    }
    FUZZ_REQUIRE(text::count_distinct_emoji(text) == distinct.size());
    FUZZ_REQUIRE(text::distinct_emoji_texts(text) == distinct);

    FUZZ_REQUIRE(text::purely_emoji(text) == pure_by_matches(text, matches));
    return 0;
}
