// Every stored name of the compiled-in tables, aliases included, through the
// operations that read names: get_emoji_by_name finds what emojize emits, an
// alias gives its group's primary record, and the generated length limit of
// candidates covers every stored name. Everything is compiled in, so the data
// folder is not read.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/emoji_table.hpp"
#include "database/generated/candidate_bound.hpp"
#include "database/language.hpp"
#include "database/name_tables.hpp"
#include "queries/name_queries.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_forms.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"

namespace {

using scan::db::EmojiId;

using scan::test::check;

using scan::test::code_point_count;

// The name, in the language with this code, leads get_emoji_by_name (in
// every form that holds the name) and emojize to the same emoji, or both to
// nothing.
void check_agreement(std::string_view name, std::string_view code, std::optional<std::string_view> expected) {
    std::string what = std::string(name) + " in " + std::string(code);
    scan::db::Language language = *scan::db::parse_language(code);
    scan::test::for_each_form(scan::test::utf8_entry::decode(name), [&](auto units) {
        check(scan::queries::get_emoji_by_name(units, language) == expected,
              what + ": get_emoji_by_name in " + std::to_string(sizeof(units[0])) +
                  "-byte units gives the expected emoji");
    });
    auto converted = scan::test::utf8_entry::emojize(name, code, {":", ":"}, std::nullopt);
    if (!converted.ok()) {
        check(false, "no error for " + std::string(name));
        return;
    }
    check(converted.value() == (expected ? *expected : name), what + ": emojize gives the expected text");
}

void test_every_name() {
    std::size_t longest = 0;
    int aliases = 0;
    EmojiId primary = 0;
    auto codes = scan::db::language_codes();
    for (EmojiId id = 0; id < scan::db::kRecordCount; ++id) {
        if (scan::test::is_primary_status(id)) primary = id;
        std::string_view primary_text = scan::db::text_of(primary);
        for (std::string_view code : codes) {
            auto name = scan::test::emoji_name(id, *scan::db::parse_language(code));
            if (!name) continue;
            longest = std::max(longest, code_point_count(*name) - 2);
            // A name of its own, which only an unqualified form may have, is not indexed.
            bool own_name = id != primary && name != scan::test::emoji_name(primary, *scan::db::parse_language(code));
            check_agreement(*name, code, own_name ? std::nullopt : std::optional<std::string_view>(primary_text));
        }
        for (const auto& range : scan::test::aliases_of(id)) {
            std::string_view alias = scan::db::pool_text(range);
            longest = std::max(longest, code_point_count(alias) - 2);
            check_agreement(alias, "alias", primary_text);
            ++aliases;
        }
    }
    check(aliases > 1000, "records have aliases");
    check(longest == scan::db::generated::kLongestNameCodePoints,
          "kLongestNameCodePoints is the longest stored name between its colons: " + std::to_string(longest));
    check(scan::db::generated::kCandidateCodePointLimit >= longest, "the candidate limit covers every name");
}

}  // namespace

int main() {
    test_every_name();
    return scan::test::finish("every stored name leads get_emoji_by_name and emojize to the same emoji");
}
