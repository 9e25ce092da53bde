// The trie lookups over arbitrary text, against a hash map of every record's
// text: at each position match_longest_at gives the longest prefix of the
// rest that is a record's text (or nothing), with its length in code points;
// match_exact gives the record of a whole text or nothing. The text is looked
// up in each fixed-width form that holds it (the 1- and 2-byte forms at
// least on its longest start that they hold). Each lookup
// reads only from its position to the end of the text: it gives the same
// answer on a copy of what follows the position alone, and every text is held
// in a block of exactly its size, so AddressSanitizer reports a read past its
// end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "database/trie.hpp"
#include "fuzz_input.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_forms.hpp"
#include "support/utf8_entry.hpp"

namespace {

using namespace scan;

std::optional<db::EmojiId> record_with_text(std::string_view text) {
    const auto& map = test::record_texts().id_of_text;
    auto found = map.find(text);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

bool same(const std::optional<db::TrieMatch>& a, const std::optional<db::TrieMatch>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->id == b->id && a->length == b->length);
}

template <class Unit>
void check_lookups(std::span<const Unit> text) {
    const test::RecordTexts& records = test::record_texts();
    SCAN_REQUIRE(db::match_exact(text) == record_with_text(test::utf8_of(text)));
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // The prefixes of the rest, each in a block of its own size, up to the
        // first that begins no record's text.
        std::optional<db::TrieMatch> expected;
        for (std::size_t end = pos + 1; end <= text.size(); ++end) {
            test::ExactUnits<Unit> prefix(text.subspan(pos, end - pos));
            std::string utf8 = test::utf8_of(prefix.view());
            std::optional<db::EmojiId> id = record_with_text(utf8);
            SCAN_REQUIRE(db::match_exact(prefix.view()) == id);
            if (id) expected = db::TrieMatch{*id, static_cast<std::uint32_t>(end - pos)};
            SCAN_REQUIRE(same(db::match_longest_at(prefix.view(), 0), expected));
            if (!records.prefixes.contains(utf8)) break;
            SCAN_REQUIRE(end - pos <= records.longest_code_points);
        }
        std::optional<db::TrieMatch> found = db::match_longest_at(text, pos);
        SCAN_REQUIRE(same(found, expected));
        SCAN_REQUIRE(db::longest_match_at(text, pos).length == (found ? found->length : 0));
        // No match is longer than the longest record, so this window of the
        // rest, copied on its own, must give the same answer.
        test::ExactUnits<Unit> rest(text.subspan(pos, std::min(text.size() - pos, 4 * records.longest_code_points)));
        SCAN_REQUIRE(same(db::match_longest_at(rest.view(), 0), found));
    }
    SCAN_REQUIRE(!db::match_longest_at(text, text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u32string text = test::utf8_entry::decode(test::utf8_from_bytes({reinterpret_cast<const char*>(data), size}));
    check_lookups(test::ExactUnits<std::uint32_t>(text).view());
    check_lookups(test::ExactUnits<std::uint16_t>(test::fitting_prefix<std::uint16_t>(text)).view());
    check_lookups(test::ExactUnits<std::uint8_t>(test::fitting_prefix<std::uint8_t>(text)).view());
    return 0;
}
