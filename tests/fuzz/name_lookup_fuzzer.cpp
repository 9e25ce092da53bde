// lookup_name over arbitrary names in every language: a found name leads to a
// primary record (fully-qualified or component, first of its group) whose
// stored name in that language is the key, a colon, the NFKC form of the name
// and a colon (for "alias" the key is one of its aliases or its English name),
// and looking that stored name up again gives the same record. The result
// depends on the NFKC form of the name only (so writing its ASCII characters
// full-width changes nothing) and not on what the key buffer held before, and
// a name whose NFKC form holds a colon is never found.
//
// Input: option byte (bits 0-3 language), then the name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "database/language.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "database/nfkc.hpp"
#include "fuzz_input.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"

namespace {

using namespace scan;

std::optional<db::EmojiId> lookup(std::string_view name, db::Language language) {
    test::ExactCopy copy(name);
    std::string key;
    return test::utf8_entry::lookup_name(copy.view(), language, key);
}

std::string_view without_colons(std::string_view stored) { return stored.substr(1, stored.size() - 2); }

// The name with each printable ASCII character in its full-width form
// (U+FF01 to U+FF5E), which NFKC maps back: the same name to the lookup.
std::string full_width(std::string_view name) {
    std::string out;
    for (char32_t cp : test::code_points(name)) utf8::append(out, cp >= 0x21 && cp <= 0x7E ? cp + 0xFEE0 : cp);
    return out;
}

bool is_alias_of(db::EmojiId id, std::string_view key) {
    std::span<const db::TextRange> aliases = test::aliases_of(id);
    return std::any_of(aliases.begin(), aliases.end(),
                       [&](db::TextRange alias) { return db::pool_text(alias) == key; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FuzzInput input(data, size);
    std::optional<db::Language> language = db::parse_language(test::language_code(input.option_byte()));
    if (!language) return 0;
    std::string name = input.text();
    std::string normalized;
    test::utf8_entry::append_nfkc(normalized, name);
    std::string key = ":" + normalized + ":";

    std::optional<db::EmojiId> found = lookup(name, *language);
    // A used buffer is cleared first and gives the same answer.
    std::string used_buffer = "left over from an earlier lookup";
    SCAN_REQUIRE(test::utf8_entry::lookup_name(name, *language, used_buffer) == found);
    SCAN_REQUIRE(lookup(normalized, *language) == found);
    SCAN_REQUIRE(lookup(full_width(name), *language) == found);
    if (name.empty() || normalized.find(':') != std::string::npos) SCAN_REQUIRE(!found);
    if (!found) return 0;

    SCAN_REQUIRE(test::is_primary_status(*found));
    SCAN_REQUIRE(test::primary_of(*found) == *found);
    std::optional<std::string_view> stored = test::emoji_name(*found, *language);
    SCAN_REQUIRE(stored.has_value());
    if (language->kind == db::Language::Kind::alias)
        SCAN_REQUIRE(is_alias_of(*found, key) || test::english_name(*found) == key);
    else
        SCAN_REQUIRE(*stored == key);
    SCAN_REQUIRE(lookup(without_colons(*stored), *language) == found);
    return 0;
}
