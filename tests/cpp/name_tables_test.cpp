// The name tables and the name lookup: language codes, names of records in
// every language, lookups by name (normalisation, case, aliases against
// English names), the variation flags, and a round trip over the whole
// database. Everything is compiled in, so the data folder is not read.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/emoji_table.hpp"
#include "database/generated/name_tables.hpp"
#include "database/language.hpp"
#include "database/name_layout.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "database/trie.hpp"
#include "support/database_model.hpp"
#include "support/utf8_entry.hpp"

#include "support/check.hpp"

namespace {

using scan::db::EmojiId;
using scan::db::Language;

using scan::test::check;

// The quotes around a present text tell an empty string, printed as "", apart from an absent one,
// printed as nothing.
std::string shown(std::optional<std::string_view> text) {
    return text ? "\"" + std::string(*text) + "\"" : std::string("nothing");
}

// Falls back to English after reporting a bad code, so callers get a usable Language and the empty
// optional is not dereferenced. A failure reported here can bring on further ones in the caller,
// because the names are then compared in the wrong language.
Language language(std::string_view code) {
    std::optional<Language> parsed = scan::db::parse_language(code);
    if (!parsed) {
        check(false, "the test's language code " + std::string(code) + " parses");
        return Language::english();
    }
    return *parsed;
}

// Turns the UTF-8 literal of a test row into a record id by way of its code points. The fallback 0
// is itself a valid id, so after a failure here later checks look at record 0; read the first
// message first.
EmojiId id_of(std::string_view emoji) {
    std::u32string decoded = scan::test::utf8_entry::decode(emoji);
    // char32_t and std::uint32_t are distinct types, so a span of one cannot view a string of the
    // other, and the code points are copied.
    std::vector<std::uint32_t> code_points(decoded.begin(), decoded.end());
    std::optional<EmojiId> id = scan::db::match_exact(std::span<const std::uint32_t>(code_points));
    if (!id) {
        check(false, "the test's emoji " + std::string(emoji) + " is a record");
        return 0;
    }
    return *id;
}

// Components count as primary next to fully qualified records. The index test expects one entry
// per language for such a record and none for others, and the round trip takes such a record as
// the target for those that follow it.
bool is_primary(EmojiId id) {
    auto status = scan::db::status_of(id);
    return status == scan::db::EmojiStatus::fully_qualified || status == scan::db::EmojiStatus::component;
}

// Goes from name to emoji text, so that test rows can state emoji instead of ids. The key buffer
// is local and fresh for each call; reuse of one buffer is tested separately in test_lookup. The
// returned view comes from text_of and not from the key, which ends with the call.
std::optional<std::string_view> lookup_text(std::string_view name, std::string_view code) {
    std::string key;
    std::optional<EmojiId> id = scan::test::utf8_entry::lookup_name(name, language(code), key);
    if (!id) return std::nullopt;
    return scan::db::text_of(*id);
}

void test_parse_language() {
    struct Case {
        std::string_view code;
        bool accepted;
        Language::Kind kind;
        // Compared only for Kind::other; the 0 in the en, alias and rejected rows is a filler.
        int index;
    };
    // An index is the position in language_codes() less one, because English takes position 0
    // there: "de" is at position 7 and has index 6. The rejected rows show that matching is exact,
    // with no folding of case, trimming or prefix match. The row with a NUL gives its length of 2
    // explicitly, since a view made from the plain literal would end before the NUL.
    const Case cases[] = {
        {"en", true, Language::Kind::en, 0},
        {"alias", true, Language::Kind::alias, 0},
        {"es", true, Language::Kind::other, 0},
        {"ja", true, Language::Kind::other, 1},
        {"de", true, Language::Kind::other, 6},
        {"zh", true, Language::Kind::other, 9},
        {"ar", true, Language::Kind::other, 12},
        {"EN", false, {}, 0},
        {"En", false, {}, 0},
        {" en", false, {}, 0},
        {"en-US", false, {}, 0},
        {"english", false, {}, 0},
        {"", false, {}, 0},
        {"Alias", false, {}, 0},
        {"aliasx", false, {}, 0},
        {std::string_view("e\0", 2), false, {}, 0},
        {"ne", false, {}, 0},
    };
    for (const Case& c : cases) {
        std::optional<Language> parsed = scan::db::parse_language(c.code);
        std::string what = "parse_language(\"" + std::string(c.code) + "\")";
        check(parsed.has_value() == c.accepted, what + (c.accepted ? " is accepted" : " is rejected"));
        // Needs both conditions: parsed guards the dereference, and c.accepted keeps a wrongly
        // accepted code from also being compared with the filler kind of its row.
        if (parsed && c.accepted)
            check(parsed->kind == c.kind && (c.kind != Language::Kind::other || parsed->index == c.index),
                  what + " gives the right language");
    }
    // The list has 14 codes although parse_language takes one more, "alias", which selects a way
    // of naming and not a language column.
    auto codes = scan::db::language_codes();
    const char* expected[] = {"en", "es", "ja", "ko", "pt", "it", "fr", "de", "fa", "id", "zh", "ru", "tr", "ar"};
    check(codes.size() == 14, "14 language codes");
    // The extra bound of 14 keeps expected[i] inside its array if the list grows; the size check
    // above reports the difference.
    for (std::size_t i = 0; i < codes.size() && i < 14; ++i) {
        check(codes[i] == expected[i], "language code " + std::to_string(i) + " is " + expected[i]);
        std::optional<Language> parsed = scan::db::parse_language(codes[i]);
        check(parsed && (i == 0 ? parsed->kind == Language::Kind::en
                                : parsed->kind == Language::Kind::other && parsed->index == i - 1),
              "code " + std::string(codes[i]) + " selects its column");
    }
}

// Names of well-known emoji in English, as alias and in four languages; each emoji of a row
// shares the row unless a language says otherwise.
void test_known_names() {
    struct Row {
        std::vector<std::string_view> emoji;
        // The alias column is the first entry of aliases, or the English name where that list is
        // empty, as for 🥇 and 🪲.
        std::string_view en, alias, es, de, ja, zh;
        std::vector<std::string_view> aliases;
    };
    // The dog and beetle rows come in pairs because one name means different emoji in the two
    // modes: ":dog:" is the English name of 🐕 but an alias of 🐶, and ":beetle:" the English name
    // of 🪲 but an alias of 🐞.
    const Row rows[] = {
        {{"🥇"},
         ":1st_place_medal:",
         ":1st_place_medal:",
         ":medalla_de_oro:",
         ":goldmedaille:",
         ":金メダル:",
         ":金牌:",
         {}},
        {{"🇨🇱"},
         ":Chile:",
         ":flag_for_Chile:",
         ":bandera_chile:",
         ":flagge_chile:",
         ":旗_チリ:",
         ":智利:",
         {":flag_for_Chile:", ":chile:"}},
        {{"🐕"}, ":dog:", ":dog2:", ":perro:", ":hund:", ":イヌ:", ":狗:", {":dog2:"}},
        {{"🐶"}, ":dog_face:", ":dog:", ":cara_de_perro:", ":hundegesicht:", ":イヌの顔:", ":狗脸:", {":dog:"}},
        {{"#\uFE0F\u20E3", "#\u20E3"},
         ":keycap_#:",
         ":hash:",
         ":teclas_#:",
         ":taste_#:",
         ":囲み数字_#:",
         ":按键_#:",
         {":hash:"}},
        {{"\u2764\uFE0F", "\u2764"},
         ":red_heart:",
         ":heart:",
         ":corazón_rojo:",
         ":rotes_herz:",
         ":赤いハート:",
         ":红心:",
         {":heart:"}},
        {{"👍"},
         ":thumbs_up:",
         ":thumbsup:",
         ":pulgar_hacia_arriba:",
         ":daumen_hoch:",
         ":サムズアップ:",
         ":拇指向上:",
         {":thumbsup:", ":+1:"}},
        {{"\U0001F170\uFE0F", "\U0001F170"},
         ":A_button_(blood_type):",
         ":a:",
         ":grupo_sanguíneo_a:",
         ":großbuchstabe_a_in_rotem_quadrat:",
         ":血液型a型:",
         ":A型血:",
         {":a:", ":a_button_blood_type:"}},
        {{"🪲"}, ":beetle:", ":beetle:", ":escarabajo:", ":käfer:", ":カブトムシ:", ":甲虫:", {}},
        {{"🐞"}, ":lady_beetle:", ":beetle:", ":mariquita:", ":marienkäfer:", ":テントウムシ:", ":瓢虫:", {":beetle:"}},
    };
    for (const Row& row : rows) {
        for (std::string_view emoji : row.emoji) {
            EmojiId id = id_of(emoji);
            // The id is part of the message because the forms with and without U+FE0F can look the
            // same when printed.
            std::string who = std::string(emoji) + " (" + std::to_string(id) + ")";
            const std::pair<std::string_view, std::string_view> names[] = {
                {"en", row.en}, {"alias", row.alias}, {"es", row.es}, {"de", row.de}, {"ja", row.ja}, {"zh", row.zh}};
            for (auto [code, expected] : names) {
                std::optional<std::string_view> name = scan::test::emoji_name(id, language(code));
                check(name == expected,
                      who + " in " + std::string(code) + " is " + std::string(expected) + ", got " + shown(name));
            }
            auto aliases = scan::test::aliases_of(id);
            // Starting from the size comparison makes the loop skip lists of unequal length, so
            // row.aliases[i] stays in range. The order counts too: 👍 must list ":thumbsup:" before
            // ":+1:".
            bool same = aliases.size() == row.aliases.size();
            for (std::size_t i = 0; same && i < aliases.size(); ++i)
                same = scan::db::pool_text(aliases[i]) == row.aliases[i];
            check(same, who + " has exactly the aliases of its row");
        }
    }
    // The one group whose records differ: Russian keeps the capitals for the bare U+1F170.
    check(scan::test::emoji_name(id_of("\U0001F170\uFE0F"), language("ru")) == ":ii_группа_крови:",
          "ru name of 🅰️");
    check(scan::test::emoji_name(id_of("\U0001F170"), language("ru")) == ":II_группа_крови:", "ru name of 🅰");
    // The alias keeps the older spelling, so it cannot be derived by putting flag_for_ before the
    // English name, which is Türkiye.
    check(scan::test::emoji_name(id_of("🇹🇷"), language("alias")) == ":flag_for_Turkey:", "first alias of Türkiye");
    check(scan::test::emoji_name(id_of("🇹🇷"), language("en")) == ":Türkiye:", "English name of Türkiye");
    check(scan::test::emoji_name(id_of("🇺🇳"), language("alias")) != ":flag_for_United_Nations:",
          "the United Nations flag has no flag_for alias");
    // Indonesian names the keycaps #, * and 10 like its digit keycaps, unqualified forms included.
    const std::pair<std::string_view, std::string_view> keycaps[] = {
        {"0\uFE0F\u20E3", ":keycap_0:"}, {"0\u20E3", ":keycap_0:"}, {"9\uFE0F\u20E3", ":keycap_9:"},
        {"#\uFE0F\u20E3", ":keycap_#:"}, {"#\u20E3", ":keycap_#:"}, {"*\uFE0F\u20E3", ":keycap_*:"},
        {"*\u20E3", ":keycap_*:"},       {"🔟", ":keycap_10:"},
    };
    for (auto [emoji, expected] : keycaps) {
        // "id" is the language code of Indonesian here, not a record id.
        std::optional<std::string_view> name = scan::test::emoji_name(id_of(emoji), language("id"));
        check(name == expected, std::string(emoji) + " in id is " + std::string(expected) + ", got " + shown(name));
    }
    // German quotes a word with „…“, which its stored names leave out; Chinese keeps its paired “…”.
    const std::pair<std::string_view, std::string_view> quoted[] = {
        {"🏧", ":symbol_geldautomat:"},
        {"\u2139\uFE0F", ":buchstabe_i_in_blauem_quadrat:"},
        {"\u2139", ":buchstabe_i_in_blauem_quadrat:"},
        {"\U0001F201", ":schriftzeichen_koko:"},
    };
    for (auto [emoji, expected] : quoted) {
        std::optional<std::string_view> name = scan::test::emoji_name(id_of(emoji), language("de"));
        check(name == expected, std::string(emoji) + " in de is " + std::string(expected) + ", got " + shown(name));
    }
    check(scan::test::emoji_name(id_of("\U0001F201"), language("zh")) == ":日文的“这里”按钮:", "zh name of 🈁");
}

// Every language indexes the names of all 3953 primary records, each once.
void test_localized_index_blocks() {
    // One index entry per primary record and language gives 13 * 3953 = 51389 entries in all.
    constexpr std::uint32_t kGroups = 3953;
    check(
        scan::db::generated::kLocalizedIndexSize == 13 * kGroups,
        "the localized index holds 13 blocks of 3953, got " + std::to_string(scan::db::generated::kLocalizedIndexSize));
    // The loop includes n == kOtherLanguageCount because the start table has a closing entry:
    // block n runs from its own start to the start of block n + 1. Block 1 starts at 3953, and the
    // closing entry equals the index size, 51389.
    for (std::uint32_t n = 0; n <= scan::db::kOtherLanguageCount; ++n)
        check(scan::db::generated::kLocalizedIndexStart[n] == n * kGroups,
              "block " + std::to_string(n) + " starts at " + std::to_string(n * kGroups) + ", got " +
                  std::to_string(scan::db::generated::kLocalizedIndexStart[n]));
    for (std::uint32_t n = 0; n < scan::db::kOtherLanguageCount; ++n) {
        // Counts instead of flags, so that a record listed twice shows as 2 and fails. The
        // counters start anew for each block.
        std::vector<int> seen(scan::db::kRecordCount, 0);
        // Both bounds keep a table of the wrong size or with a bad id from causing reads or writes
        // out of range. An entry with a bad id is not counted, so a primary record whose place it
        // took remains at 0 and fails the check below.
        for (std::uint32_t i = n * kGroups; i < (n + 1) * kGroups && i < scan::db::generated::kLocalizedIndexSize; ++i)
            if (scan::db::generated::kLocalizedIndex[i].id < scan::db::kRecordCount)
                ++seen[scan::db::generated::kLocalizedIndex[i].id];
        bool exact = true;
        for (EmojiId id = 0; id < scan::db::kRecordCount; ++id) exact = exact && seen[id] == (is_primary(id) ? 1 : 0);
        check(exact, "block " + std::to_string(n) + " names every primary record once and no other record");
    }
}

void test_lookup() {
    struct Case {
        std::string_view name;
        std::string_view code;
        std::optional<std::string_view> emoji;
    };
    // Names are given without colons, and one that contains a colon finds nothing, even if the
    // colon only appears through normalisation. Normalisation composes letters and narrows
    // full-width ones but leaves case, spaces and the ASCII apostrophe alone, so "Côte_d'Ivoire"
    // does not match the stored ’. In alias mode English names such as "thumbs_up" still work, but
    // an alias wins over an equal English name: "dog" gives 🐶 there and 🐕 in "en".
    const Case cases[] = {
        {"thumbs_up", "en", "👍"},
        {"thumbs_up", "alias", "👍"},
        {"ｔｈｕｍｂｓ＿ｕｐ", "en", "👍"},  // full-width letters and low line
        {"thumbs up", "en", std::nullopt},
        {"Thumbs_up", "en", std::nullopt},
        {"thumbsup", "en", std::nullopt},
        {"+1", "en", std::nullopt},
        {"thumbsup", "alias", "👍"},
        {"+1", "alias", "👍"},
        {"dog", "en", "🐕"},
        {"dog", "alias", "🐶"},
        {"dog2", "alias", "🐕"},
        {"dog_face", "alias", "🐶"},
        {"beetle", "en", "🪲"},
        {"beetle", "alias", "🐞"},
        {"red_heart", "en", "\u2764\uFE0F"},
        {"heart", "alias", "\u2764\uFE0F"},
        {"A_button_(blood_type)", "en", "\U0001F170\uFE0F"},
        {"hash", "alias", "#\uFE0F\u20E3"},
        {"Côte_d’Ivoire", "en", "🇨🇮"},
        {"Co\u0302te_d’Ivoire", "en", "🇨🇮"},  // composed by NFKC
        {"Côte_d'Ivoire", "en", std::nullopt},
        {"flag_for_Turkey", "alias", "🇹🇷"},
        {"flag_for_Turkey", "en", std::nullopt},
        {"ii_группа_крови", "ru", "\U0001F170\uFE0F"},
        {"II_группа_крови", "ru", std::nullopt},
        {"собака", "ru", "🐕"},
        {"イヌ", "ja", "🐕"},
        {"medalla_de_oro", "es", "🥇"},
        {"1st_place_medal", "es", std::nullopt},
        {"1st_place_medal", "en", "🥇"},
        {"keycap_0", "id", "0\uFE0F\u20E3"},
        {"keycap_#", "id", "#\uFE0F\u20E3"},
        {"keycap_*", "id", "*\uFE0F\u20E3"},
        {"keycap_10", "id", "🔟"},
        {"symbol_geldautomat", "de", "🏧"},
        {"symbol_geldautomat“", "de", std::nullopt},
        {"日文的“这里”按钮", "zh", "\U0001F201"},
        {"智利", "zh", "🇨🇱"},
        {"A型血", "zh", "\U0001F170\uFE0F"},
        {"a型血", "zh", std::nullopt},
        {"bandera_chile", "es", "🇨🇱"},
        {"bandera_chile", "de", std::nullopt},
        {"", "en", std::nullopt},
        {"", "alias", std::nullopt},
        {"", "es", std::nullopt},
        {":dog:", "en", std::nullopt},
        {"dog:", "alias", std::nullopt},
        {"do:g", "en", std::nullopt},
        {":perro", "es", std::nullopt},
        {"ｄｏｇ：", "en", std::nullopt},  // the full-width colon becomes a colon
        {"zzzzzzzzzz", "es", std::nullopt},
        {"\xF0\x9F\x90\x95", "en", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> found = lookup_text(c.name, c.code);
        check(found == c.emoji, "lookup of \"" + std::string(c.name) + "\" in " + std::string(c.code) + " gives " +
                                    shown(c.emoji) + ", got " + shown(found));
    }
    // The map itself, with keys that no lookup builds as well.
    std::optional<scan::db::NameTargets> dog = scan::db::find_in_name_map(":dog:");
    // One map entry serves both modes. Its two targets differ for ":dog:", which is why the lookup
    // of "dog" depends on the language.
    check(dog && dog->english == id_of("🐕") && dog->alias == id_of("🐶"), ":dog: has both targets");
    std::optional<scan::db::NameTargets> beetle = scan::db::find_in_name_map(":lady_beetle:");
    check(beetle && beetle->english == id_of("🐞") && beetle->alias == scan::db::kNoTarget,
          ":lady_beetle: is English only");
    // The map is keyed by the stored form, colons included, and compares exactly. Short keys, keys
    // lacking a colon, other case and a doubled colon must all miss.
    for (std::string_view key : {"", ":", "::", "dog", ":dog", "dog:", ":DOG:", ":dog::"})
        check(!scan::db::find_in_name_map(key), "the name map has no key \"" + std::string(key) + "\"");
    // The second argument is the column index, 0 for "es", as in the parse_language cases. The
    // byte 0xFF does not occur in UTF-8, so the last key cannot equal a stored name.
    for (std::string_view key : {"", ":", "::", ":perro", "perro:", "\xFF\xFF\xFF"})
        check(!scan::db::find_localized(key, 0), "the es index has no key \"" + std::string(key) + "\"");
    check(scan::db::find_localized(":perro:", 0) == id_of("🐕"), "the es index finds :perro:");

    // The buffer is cleared by every lookup and keeps the last key.
    std::string key = "left over";
    // The earlier content must be gone and the key must hold the name after normalisation, between
    // the colons that the lookup adds.
    check(scan::test::utf8_entry::lookup_name("ｔｈｕｍｂｓ＿ｕｐ", Language::english(), key).has_value() &&
              key == ":thumbs_up:",
          "the key buffer holds the normalised key");
    // The key ":dog:" needs 5 bytes and ":thumbs_up:" needed 11, so the second lookup has room in
    // the existing buffer and must leave its capacity unchanged.
    std::size_t capacity = key.capacity();
    check(scan::test::utf8_entry::lookup_name("dog", Language::english(), key).has_value() && key == ":dog:" &&
              key.capacity() == capacity,
          "the key buffer is cleared and keeps its capacity");
}

void test_variation_flags() {
    int flagged = 0;
    // Adding the flags counts the flagged records as long as a flag is 0 or 1.
    for (EmojiId id = 0; id < scan::db::kRecordCount; ++id) flagged += scan::db::variation_flag(id);
    check(flagged == 566, "566 records have the variation flag, got " + std::to_string(flagged));
    // Both forms of a pair carry the flag, with and without U+FE0F.
    for (std::string_view emoji : {"\u00A9\uFE0F", "\u00A9", "\u2764\uFE0F", "\u2764", "\u263A\uFE0F", "\u263A",
                                   "\U0001F170\uFE0F", "\U0001F170", "\u2652", "\u231A", "\U0001F21A", "👍", "👽", "🚑"})
        check(scan::db::variation_flag(id_of(emoji)) == 1, std::string(emoji) + " has the variation flag");
    // The flag belongs to the whole record, not to its first code point: 👍 has it and 👍🏽 does not.
    // A U+FE0F inside a keycap sequence does not set it either.
    for (std::string_view emoji : {"1\uFE0F\u20E3", "\U0001F600", "🥇", "\U0001F3FB", "🇨🇱", "👍🏽",
                                   "\U0001F468\u200D\U0001F469\u200D\U0001F466"})
        check(scan::db::variation_flag(id_of(emoji)) == 0, std::string(emoji) + " has no variation flag");
}

// Every name of a primary record leads back to it; every name of another
// record leads to its primary record or, where the name is its own, nowhere;
// every alias leads to its group's primary record.
void test_round_trip() {
    // Aliases are left out here because a record may have several; they are walked on their own
    // below.
    std::vector<Language> languages = {Language::english()};
    for (std::uint8_t n = 0; n < scan::db::kOtherLanguageCount; ++n) languages.push_back({Language::Kind::other, n});
    std::string key;
    std::size_t longest = 0;
    int named = 0;
    int aliases = 0;
    int unnamed = 0;
    EmojiId primary = 0;
    for (EmojiId id = 0; id < scan::db::kRecordCount; ++id) {
        // Relies on the table order: a primary record comes before the other records of its group,
        // so the last one seen is the target for those after it. Walking the ids in another order
        // would break the expectations below.
        if (is_primary(id)) primary = id;
        for (Language lang : languages) {
            std::optional<std::string_view> name = scan::test::emoji_name(id, lang);
            // A missing English name fails at once. In another language it is only counted here,
            // and the total after the loop must be 0.
            if (!name) {
                check(lang.kind == Language::Kind::other, "every record has an English name");
                ++unnamed;
                continue;
            }
            // Measured in bytes with both colons, unlike kLongestNameCodePoints, which counts code
            // points between the colons.
            longest = std::max(longest, name->size());
            // At least 3 bytes means two colons with something between them. The size test comes
            // first because front() and back() need a string that is not empty. A colon inside the
            // name would make it unreachable, as lookups reject such names.
            check(name->size() >= 3 && name->front() == ':' && name->back() == ':' &&
                      name->substr(1, name->size() - 2).find(':') == std::string_view::npos &&
                      name->find(' ') == std::string_view::npos,
                  "name " + std::string(*name) + " has the stored form");
            // The outer colons are cut off because the lookup adds them itself. One key buffer
            // serves the whole walk, so content left by an earlier call would show up as a wrong
            // result.
            std::optional<EmojiId> found =
                scan::test::utf8_entry::lookup_name(name->substr(1, name->size() - 2), lang, key);
            // A record named like its primary record leads there; a name of its own is not indexed.
            bool own_name = id != primary && name != scan::test::emoji_name(primary, lang);
            // Bare U+1F170 shows both cases. Its English name equals that of its primary record
            // and must lead to the form with U+FE0F; its Russian name ":II_группа_крови:" differs
            // from ":ii_группа_крови:" and must lead nowhere.
            check(own_name ? !found.has_value() : found == primary,
                  "name " + std::string(*name) + " of record " + std::to_string(id) + " leads to " +
                      (found ? std::to_string(*found) : std::string("nothing")));
            ++named;
        }
        for (const auto& range : scan::test::aliases_of(id)) {
            std::string_view alias = scan::db::pool_text(range);
            longest = std::max(longest, alias.size());
            // The expected result is the group's primary record even if the alias is listed on
            // another record of the group.
            std::optional<EmojiId> found =
                scan::test::utf8_entry::lookup_name(alias.substr(1, alias.size() - 2), Language::aliases(), key);
            check(found == primary, "alias " + std::string(alias) + " of record " + std::to_string(id) + " leads to " +
                                        std::to_string(primary));
            ++aliases;
        }
    }
    // Ties the walk to 5225 records in 14 languages, 73150 names. Without the next check, missing
    // names would pass here, since they are subtracted.
    check(named == 5225 * 14 - unnamed, "every record was named");
    check(unnamed == 0, "every record has a name in every language, unnamed: " + std::to_string(unnamed));
    check(aliases > 0, "records have aliases");
    // Tests equality, so the constant may be neither too small nor larger than needed. Names and
    // aliases both count towards it.
    check(longest == scan::db::kLongestStoredName,
          "kLongestStoredName is the longest stored name, " + std::to_string(longest));
}

}  // namespace

// The language codes are tested first because the later tests depend on them, so a broken code
// table is reported before the failures that follow from it.
int main() {
    test_parse_language();
    test_known_names();
    test_lookup();
    test_localized_index_blocks();
    test_variation_flags();
    test_round_trip();
    return scan::test::finish("name tables: all checks passed");
}
