// emojize over arbitrary text, delimiters, language and variant, against the
// candidate walk done the slow way: at every occurrence of the opening
// delimiter, walk name characters until the closing delimiter (never before
// the first character), look the candidate up, and on a miss resume one
// character after the occurrence. The reference has no length limit on
// candidates and keeps no state between them, so it also checks the finder's
// carried-over searches and the bound under which long candidates are failed
// without a lookup. The rewrite also runs on every fixed-width form that
// holds the text, and tells the range of its result's code points right.
//
// Input: option byte (bits 0-3 language, bits 4-5 variant: none, "text_type",
// "emoji_type", or an invalid value), then the fields opening and closing
// delimiter, then the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/check.hpp"
#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/language.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "database/quoted_form.hpp"
#include "database/unicode_properties.hpp"
#include "support/database_model.hpp"
#include "fuzz_input.hpp"
#include "strict_utf8.hpp"
#include "support/text_model.hpp"
#include "support/rewrite_result.hpp"
#include "text/emojize.hpp"
#include "support/utf8_entry.hpp"
#include "support/text_forms.hpp"

namespace {

using namespace scan;

enum class Variant { none, text, emoji };

// The end of the candidate that starts at s, or nothing.
std::optional<std::size_t> candidate_end(std::string_view text, std::size_t s, std::string_view closing) {
    for (std::size_t p = s; p < text.size();) {
        if (p > s && text.substr(p).starts_with(closing)) return p;
        utf8::Decoded d = utf8::decode(text, p);
        if (!db::is_name_char(d.code_point)) return std::nullopt;
        p += d.length;
    }
    return std::nullopt;
}

void emit(std::string& out, db::EmojiId id, Variant variant) {
    std::string_view emoji = db::text_of(id);
    if (variant == Variant::none || db::variation_flag(id) == 0) {
        out += emoji;
        return;
    }
    // One code point, possibly stored with U+FE0F: that code point and the requested selector.
    std::vector<char32_t> cps = test::code_points(emoji);
    SCAN_REQUIRE(cps.size() == 1 || (cps.size() == 2 && cps[1] == 0xFE0F));
    utf8::append(out, cps[0]);
    utf8::append(out, variant == Variant::text ? 0xFE0E : 0xFE0F);
}

std::string reference_emojize(std::string_view text, db::Language language, std::string_view opening,
                              std::string_view closing, Variant variant) {
    std::string out;
    std::string key;
    std::size_t copied_to = 0;
    std::size_t search_from = 0;
    for (;;) {
        std::size_t m = text.find(opening, search_from);
        if (m == std::string_view::npos) break;
        std::size_t s = m + opening.size();
        std::optional<std::size_t> end = candidate_end(text, s, closing);
        std::optional<db::EmojiId> id;
        if (end) {
            id = db::lookup_name(text.substr(s, *end - s), language, key);
            if (id) SCAN_REQUIRE(test::is_primary_status(*id));
        }
        if (!id) {
            search_from = m + utf8::sequence_length(static_cast<unsigned char>(text[m]));
            continue;
        }
        out += text.substr(copied_to, m - copied_to);
        emit(out, *id, variant);
        copied_to = search_from = *end + closing.size();
    }
    out += text.substr(copied_to);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FuzzInput input(data, size);
    std::uint8_t option = input.option_byte();
    test::ExactCopy opening(input.field(":"));
    test::ExactCopy closing(input.field(":"));
    test::ExactCopy copy(input.text());
    std::string_view text = copy.view();

    std::string_view code = test::language_code(option);
    static constexpr std::optional<std::string_view> kVariants[] = {
        std::nullopt, "text_type", "emoji_type", "emoji_type\n"};
    unsigned variant_choice = (option >> 4) & 3;
    std::optional<std::string_view> variant_value = kVariants[variant_choice];

    Result<std::string> result = test::utf8_entry::emojize(text, code, {opening.view(), closing.view()}, variant_value);

    // The arguments fail in this order: language, variant, empty delimiter.
    std::optional<db::Language> language = db::parse_language(code);
    if (!language) {
        SCAN_REQUIRE(!result.ok() && result.error().message == "Unsupported language: " + db::quoted_form(code));
        return 0;
    }
    if (variant_choice == 3) {
        SCAN_REQUIRE(!result.ok() && result.error().message ==
                                         "variant must be None, 'text_type' or 'emoji_type', not " +
                                             db::quoted_form(*variant_value));
        return 0;
    }
    if (opening.view().empty() || closing.view().empty()) {
        SCAN_REQUIRE(!result.ok() && result.error().message == "delimiters must not be empty");
        return 0;
    }
    SCAN_REQUIRE(result.ok());
    SCAN_REQUIRE(test::is_valid_utf8(result.value()));
    if (text.find(opening.view()) == std::string_view::npos) SCAN_REQUIRE(result.value() == text);
    std::string expected =
        reference_emojize(text, *language, opening.view(), closing.view(), static_cast<Variant>(variant_choice));
    SCAN_REQUIRE(result.value() == expected);

    using test::utf8_entry::decode;
    std::optional<std::u32string> variant_code_points;
    if (variant_value) variant_code_points = decode(*variant_value);
    Result<text::EmojizeSettings> settings = text::parse_emojize_settings(
        decode(code), {decode(opening.view()), decode(closing.view())},
        variant_code_points ? std::optional<std::u32string_view>(*variant_code_points) : std::nullopt);
    SCAN_REQUIRE(settings.ok());
    test::for_each_form(decode(text), [&](auto units) {
        using Unit = typename decltype(units)::value_type;
        text::EmojizeRewrite<Unit> rewrite(units, settings.value());
        SCAN_REQUIRE(test::utf8_of(test::rewritten(rewrite, units)) == expected);
    });
    return 0;
}
