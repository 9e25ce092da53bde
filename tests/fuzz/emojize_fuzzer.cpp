// emojize over arbitrary text, delimiters, language and variant, against the
// candidate walk done the slow way (reference_emojize.hpp). The rewrite also
// runs on every fixed-width form that holds the text, with the module's first
// room for the result and with a room of one unit, and writes its result in
// the narrowest form that holds it.
//
// Input: option byte (bits 0-3 language, bits 4-5 variant: none, "text_type",
// "emoji_type", or an invalid value), then the fields opening and closing
// delimiter, then the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/language.hpp"
#include "fuzz_input.hpp"
#include "strict_utf8.hpp"
#include "support/check.hpp"
#include "support/reference_emojize.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"

using namespace scan;
using test::Variant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FuzzInput input(data, size);
    std::uint8_t option = input.option_byte();
    test::ExactCopy opening(input.field(":"));
    test::ExactCopy closing(input.field(":"));
    test::ExactCopy copy(input.text());
    std::string_view text = copy.view();

    std::string_view code = test::language_code(option);
    static constexpr std::optional<std::string_view> kVariants[] = {std::nullopt, "text_type", "emoji_type",
                                                                    "emoji_type\n"};
    unsigned variant_choice = (option >> 4) & 3;
    std::optional<std::string_view> variant_value = kVariants[variant_choice];

    Result<std::string> result = test::utf8_entry::emojize(text, code, {opening.view(), closing.view()}, variant_value);

    // The arguments fail in this order: language, variant, empty delimiter.
    std::optional<db::Language> language = db::parse_language(code);
    if (!language) {
        SCAN_REQUIRE(!result.ok() &&
                     result.error().message == "Unsupported language: " + test::utf8_entry::quoted_text(code));
        return 0;
    }
    if (variant_choice == 3) {
        SCAN_REQUIRE(!result.ok() &&
                     result.error().message == "variant must be None, 'text_type' or 'emoji_type', not " +
                                                   test::utf8_entry::quoted_text(*variant_value));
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
        test::reference_emojize(text, *language, opening.view(), closing.view(), static_cast<Variant>(variant_choice));
    SCAN_REQUIRE(result.value() == expected);

    for (const std::string& in_form :
         test::emojize_in_every_form(text, code, {opening.view(), closing.view()}, variant_value))
        SCAN_REQUIRE(in_form == expected);
    return 0;
}
