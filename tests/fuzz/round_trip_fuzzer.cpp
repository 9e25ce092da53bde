// demojize with English names and the default delimiters, then emojize with
// the same: for a text without colons, every name that demojize wrote is
// found again and only those, so the result is the text with its stray
// variation selectors removed and each emoji replaced by the primary record
// of its group (the first record with its English name), e.g. the unqualified
// U+2764 comes back as U+2764 U+FE0F.
//
// This is all that holds in general. Colons in the text can pair with the
// colons of a written name (":dog" before an emoji gives ":dog:grinning_face:",
// and emojize takes ":dog:"); "alias" writes the English name of a record
// without aliases, which can be another group's alias (beetle); a localized
// name that differs from its primary record's is not found ("ru" names U+1F170
// alone II_группа_крови); and the emoji of the result need not be those of the
// input, since removing a selector or a name can join neighbours into a longer
// sequence (U+1F44D U+FE0F U+1F3FD comes back as the one emoji U+1F44D U+1F3FD).
//
// Input: the text; its colons are removed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_forms.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"

using namespace scan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = test::utf8_from_bytes({reinterpret_cast<const char*>(data), size});
    std::erase(text, ':');
    std::u32string code_points = test::utf8_entry::decode(text);

    std::u32string expected;
    std::size_t last_end = 0;
    for (const text::EmojiMatch& match : test::utf8_entry::emoji_matches(text)) {
        expected += test::without_selectors(std::u32string_view(code_points).substr(last_end, match.start - last_end));
        db::EmojiId primary = test::primary_of(match.id);
        SCAN_REQUIRE(test::is_primary_status(primary));
        expected += test::utf8_entry::decode(db::text_of(primary));
        last_end = match.end;
    }
    expected += test::without_selectors(std::u32string_view(code_points).substr(last_end));

    Result<std::string> names = test::utf8_entry::demojize(text, "en", {":", ":"});
    SCAN_REQUIRE(names.ok());
    Result<std::string> emoji = test::utf8_entry::emojize(names.value(), "en", {":", ":"}, std::nullopt);
    SCAN_REQUIRE(emoji.ok());
    SCAN_REQUIRE(emoji.value() == test::utf8_of(expected));
    return 0;
}
