#pragma once

// The emoji table seen from outside the trie: every record's text in a hash
// map, and the primary record of each group found from the record order
// (records are ordered by English name, a group is a run of records sharing
// one, and its first record is the primary one).

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/generated/name_tables.hpp"
#include "database/language.hpp"
#include "database/name_tables.hpp"
#include "support/check.hpp"
#include "support/text_model.hpp"

namespace scan::test {

struct RecordTexts {
    std::unordered_map<std::string_view, db::EmojiId> id_of_text;
    // Every prefix of a record's text that ends on a character boundary, the whole text included.
    std::unordered_set<std::string_view> prefixes;
    std::size_t longest_code_points = 0;
};

inline const RecordTexts& record_texts() {
    static const RecordTexts texts = [] {
        RecordTexts built;
        for (db::EmojiId id = 0; id < db::kRecordCount; ++id) {
            std::string_view text = db::text_of(id);
            SCAN_REQUIRE(!text.empty());
            SCAN_REQUIRE(built.id_of_text.emplace(text, id).second);
            built.longest_code_points = std::max(built.longest_code_points, code_point_count(text));
            std::vector<std::size_t> starts = character_starts(text);
            for (std::size_t i = 1; i < starts.size(); ++i) built.prefixes.insert(text.substr(0, starts[i]));
        }
        return built;
    }();
    return texts;
}

// The record's name in the language as demojize prints it, colons included,
// or nothing for a name of no code points, which the generator never writes.
inline std::optional<std::string_view> emoji_name(db::EmojiId id, db::Language language) {
    const db::NameToPrint name = db::NamesToPrint(language).name(id);
    if (name.code_points == 0) return std::nullopt;
    std::size_t bytes = 0;
    for (std::uint32_t n = 0; n < name.code_points; ++n) bytes += utf8::sequence_length(name.utf8[bytes]);
    return std::string_view{name.utf8, bytes};
}

// The record's aliases in order (the same list for every record of a group).
inline std::span<const db::TextRange> aliases_of(db::EmojiId id) {
    SCAN_REQUIRE(id < db::kRecordCount);
    const db::AliasSpan& span = db::generated::kAliasSpan[id];
    SCAN_REQUIRE(span.first <= span.end && span.end <= db::generated::kAliasNameCount);
    return {db::generated::kAliasName + span.first, span.end - span.first};
}

// Whether a record's text begins with cp.
inline bool is_first_code_point(char32_t cp) {
    static const std::unordered_set<char32_t> firsts = [] {
        std::unordered_set<char32_t> built;
        for (db::EmojiId id = 0; id < db::kRecordCount; ++id) built.insert(code_points(db::text_of(id)).front());
        return built;
    }();
    return firsts.contains(cp);
}

inline bool is_primary_status(db::EmojiId id) {
    db::EmojiStatus status = db::status_of(id);
    return status == db::EmojiStatus::fully_qualified || status == db::EmojiStatus::component;
}

inline std::string_view english_name(db::EmojiId id) {
    std::optional<std::string_view> name = emoji_name(id, db::Language::english());
    SCAN_REQUIRE(name.has_value());
    return *name;
}

inline db::EmojiId primary_of(db::EmojiId id) {
    while (id > 0 && english_name(id - 1) == english_name(id)) --id;
    return id;
}

}  // namespace scan::test
