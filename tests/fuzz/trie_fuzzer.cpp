// The trie lookups over arbitrary text, against a hash map of every record's
// text: at each character boundary match_longest_at gives the longest prefix
// of the rest that is a record's text (or nothing), with its byte and code
// point lengths; match_exact gives the record of a whole text or nothing.
// Each lookup reads only from its position to the end of the text: it gives
// the same answer on a copy of what follows the position alone, and every
// text is held in a block of exactly its size, so AddressSanitizer reports a
// read past its end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "database/trie.hpp"
#include "database_model.hpp"
#include "fuzz_input.hpp"
#include "text_model.hpp"

namespace {

using namespace scan;

std::optional<db::EmojiId> record_with_text(std::string_view text) {
    const auto& map = fuzz::record_texts().id_of_text;
    auto found = map.find(text);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

bool same(const std::optional<db::TrieMatch>& a, const std::optional<db::TrieMatch>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->id == b->id && a->byte_len == b->byte_len && a->char_len == b->char_len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::RecordTexts& records = fuzz::record_texts();
    fuzz::ExactCopy copy(fuzz::utf8_from_bytes({reinterpret_cast<const char*>(data), size}));
    std::string_view text = copy.view();
    std::vector<std::size_t> starts = fuzz::character_starts(text);

    FUZZ_REQUIRE(db::match_exact(text) == record_with_text(text));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t pos = starts[i];
        // The prefixes of the rest, each in a block of its own size, up to the
        // first that begins no record's text.
        std::optional<db::TrieMatch> expected;
        for (std::size_t j = i + 1; j < starts.size(); ++j) {
            fuzz::ExactCopy prefix(text.substr(pos, starts[j] - pos));
            std::optional<db::EmojiId> id = record_with_text(prefix.view());
            FUZZ_REQUIRE(db::match_exact(prefix.view()) == id);
            if (id) expected = db::TrieMatch{*id, starts[j] - pos, j - i};
            std::optional<db::TrieMatch> within = db::match_longest_at(prefix.view(), 0);
            FUZZ_REQUIRE(same(within, expected));
            if (!records.prefixes.contains(prefix.view())) break;
            FUZZ_REQUIRE(j - i <= records.longest_code_points);
        }
        std::optional<db::TrieMatch> found = db::match_longest_at(text, pos);
        FUZZ_REQUIRE(same(found, expected));
        // No match is longer than the longest record, so this window of the
        // rest, copied on its own, must give the same answer.
        fuzz::ExactCopy rest(text.substr(pos, 4 * records.longest_code_points));
        FUZZ_REQUIRE(same(db::match_longest_at(rest.view(), 0), found));
    }
    return 0;
}
