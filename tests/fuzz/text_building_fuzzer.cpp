// demojize and replace_emoji over arbitrary text, language, delimiters and
// replacements, against the same text built from the scanner's matches by
// hand: the stretches between matches without their variation selectors, and
// for each match its name between the delimiters (the emoji itself where the
// language has no name) or its replacement. The replacer sees exactly the
// matched sequences, in order, and an error it returns ends the call at once.
// demojize and the fixed replacement also run on every fixed-width form that
// holds the text, each with the module's first room for the result and with
// a room of one unit, and write their result in its narrowest form.
//
// Input: option byte (bits 0-3 language, bits 4-5 kind of replacer, bits 6-7
// the call that fails), then the fields replacement, opening and closing
// delimiter, then the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/language.hpp"
#include "database/name_tables.hpp"
#include "database/nfkc.hpp"
#include "database/unicode_properties.hpp"
#include "fuzz_input.hpp"
#include "strict_utf8.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_forms.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"
#include "text/demojize.hpp"
#include "text/emoji_source.hpp"
#include "text/replace_emoji.hpp"

namespace {

using namespace scan;
namespace entry = test::utf8_entry;

std::u32string_view matched_text(std::u32string_view text, const text::EmojiMatch& match) {
    return text.substr(match.start, match.end - match.start);
}

// A stored name: colons around name characters, NFKC-stable.
void check_stored_name(std::string_view name) {
    SCAN_REQUIRE(name.size() >= 3 && name.front() == ':' && name.back() == ':');
    SCAN_REQUIRE(test::is_valid_utf8(name));
    std::string_view inner = name.substr(1, name.size() - 2);
    for (char32_t cp : test::code_points(inner)) SCAN_REQUIRE(db::is_name_char(cp));
    std::string normalized;
    test::utf8_entry::append_nfkc(normalized, inner);
    SCAN_REQUIRE(normalized == inner);
}

// What the text becomes when each match is replaced by piece(match).
template <class Piece>
std::string rebuilt(std::u32string_view text, const std::vector<text::EmojiMatch>& matches, Piece piece) {
    std::u32string out;
    std::size_t last_end = 0;
    for (const text::EmojiMatch& match : matches) {
        out += test::without_selectors(text.substr(last_end, match.start - last_end));
        out += entry::decode(piece(match));
        last_end = match.end;
    }
    out += test::without_selectors(text.substr(last_end));
    return test::utf8_of(out);
}

bool has_selector(std::string_view text) {
    return text.find("\xEF\xB8\x8E") != std::string_view::npos || text.find("\xEF\xB8\x8F") != std::string_view::npos;
}

enum class ReplacerKind { fixed, echo, failing, tagging };

// Checks each emoji it is given against the next expected match.
class CheckingReplacer final : public entry::Replacer {
public:
    CheckingReplacer(ReplacerKind kind, std::u32string_view text, const std::vector<text::EmojiMatch>& expected,
                     std::size_t failing_call)
        : kind_(kind), text_(text), expected_(expected), failing_call_(failing_call) {}

    Status append_replacement(std::string_view emoji, std::string& out) override {
        SCAN_REQUIRE(calls_ < expected_.size());
        const text::EmojiMatch& match = expected_[calls_];
        ++calls_;
        SCAN_REQUIRE(emoji == test::utf8_of(matched_text(text_, match)));
        SCAN_REQUIRE(emoji == db::text_of(match.id));
        if (kind_ == ReplacerKind::failing && calls_ == failing_call_) return Error::value("replacer stops");
        if (kind_ == ReplacerKind::tagging)
            out += tag(match);
        else
            out.append(emoji);
        return Done{};
    }

    static std::string tag(const text::EmojiMatch& match) { return "<" + std::to_string(match.id) + ">"; }
    std::size_t calls() const { return calls_; }

private:
    ReplacerKind kind_;
    std::u32string_view text_;
    const std::vector<text::EmojiMatch>& expected_;
    std::size_t failing_call_;
    std::size_t calls_ = 0;
};

void check_demojize(std::string_view text, std::u32string_view code_points,
                    const std::vector<text::EmojiMatch>& matches, std::string_view code, std::string_view opening,
                    std::string_view closing) {
    Result<std::string> result = entry::demojize(text, code, {opening, closing});
    std::optional<db::Language> language = db::parse_language(code);
    if (!language) {
        SCAN_REQUIRE(!result.ok());
        SCAN_REQUIRE(result.error().kind == ErrorKind::value_error);
        SCAN_REQUIRE(result.error().message == "Unsupported language: " + test::utf8_entry::quoted_text(code));
        return;
    }
    SCAN_REQUIRE(result.ok());
    std::string expected = rebuilt(code_points, matches, [&](const text::EmojiMatch& match) {
        std::optional<std::string_view> name = test::emoji_name(match.id, *language);
        if (!name) return std::string(db::text_of(match.id));
        check_stored_name(*name);
        std::string named(opening);
        named += name->substr(1, name->size() - 2);
        named += closing;
        return named;
    });
    SCAN_REQUIRE(result.value() == expected);
    SCAN_REQUIRE(test::is_valid_utf8(result.value()));
    // Every record has an English name, and no name holds a selector.
    if (language->kind == db::Language::Kind::en && !has_selector(opening) && !has_selector(closing))
        SCAN_REQUIRE(!has_selector(result.value()));

    const text::NameInserter names(*language, entry::decode(opening), entry::decode(closing));
    test::for_each_form(code_points, [&](auto units) {
        for (std::optional<std::size_t> room : {std::optional<std::size_t>(), std::optional<std::size_t>(1)}) {
            entry::Rewritten rewritten = entry::rewrite_units<text::EmojiSource>(units, room, names);
            SCAN_REQUIRE(rewritten.end == text::RewriteEnd::written);
            SCAN_REQUIRE(test::utf8_of(rewritten.text) == expected);
        }
    });
}

// The fixed replacement, given in its narrowest form and in the widest.
void check_fixed(std::u32string_view code_points, const std::vector<text::EmojiMatch>& matches,
                 std::string_view replacement) {
    std::string expected =
        rebuilt(code_points, matches, [&](const text::EmojiMatch&) { return std::string(replacement); });
    std::u32string wide = entry::decode(replacement);
    std::vector<std::uint32_t> wide_units(wide.begin(), wide.end());
    auto check_with = [&](AnyUnits replacement_units) {
        const text::FixedInserter inserter(replacement_units);
        test::for_each_form(code_points, [&](auto units) {
            for (std::optional<std::size_t> room : {std::optional<std::size_t>(), std::optional<std::size_t>(1)}) {
                entry::Rewritten rewritten = entry::rewrite_units<text::EmojiSource>(units, room, inserter);
                SCAN_REQUIRE(rewritten.end == text::RewriteEnd::written);
                SCAN_REQUIRE(test::utf8_of(rewritten.text) == expected);
            }
        });
    };
    entry::NarrowestUnits(replacement).visit([&](auto units) { check_with(AnyUnits(units)); });
    check_with(AnyUnits(std::span<const std::uint32_t>(wide_units)));
    if (replacement.empty()) SCAN_REQUIRE(!has_selector(expected));
}

void check_replace(std::string_view text, std::u32string_view code_points, const std::vector<text::EmojiMatch>& matches,
                   ReplacerKind kind, std::string_view replacement, std::size_t failing_call) {
    if (kind == ReplacerKind::fixed) {
        check_fixed(code_points, matches, replacement);
        return;
    }
    CheckingReplacer replacer(kind, code_points, matches, failing_call);
    Result<std::string> result = entry::replace_emoji(text, replacer);
    if (kind == ReplacerKind::failing && failing_call <= matches.size()) {
        SCAN_REQUIRE(!result.ok());
        SCAN_REQUIRE(result.error().message == "replacer stops");
        SCAN_REQUIRE(replacer.calls() == failing_call);
        return;
    }
    SCAN_REQUIRE(result.ok());
    SCAN_REQUIRE(replacer.calls() == matches.size());
    std::string expected = rebuilt(code_points, matches, [&](const text::EmojiMatch& match) {
        return kind == ReplacerKind::tagging ? CheckingReplacer::tag(match) : std::string(db::text_of(match.id));
    });
    SCAN_REQUIRE(result.value() == expected);
    SCAN_REQUIRE(test::is_valid_utf8(result.value()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FuzzInput input(data, size);
    std::uint8_t option = input.option_byte();
    std::string replacement = input.field("");
    std::string opening = input.field(":");
    std::string closing = input.field(":");
    std::string text = input.text();
    std::u32string code_points = entry::decode(text);
    std::vector<text::EmojiMatch> matches = entry::emoji_matches(text);

    check_demojize(text, code_points, matches, test::language_code(option), opening, closing);
    auto kind = static_cast<ReplacerKind>((option >> 4) & 3);
    check_replace(text, code_points, matches, kind, replacement, (option >> 6) + 1u);
    return 0;
}
