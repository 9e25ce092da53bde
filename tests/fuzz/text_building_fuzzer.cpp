// demojize and replace_emoji over arbitrary text, language, delimiters and
// replacements, against the same text built from the scanner's matches by
// hand: the stretches between matches without their variation selectors, and
// for each match its name between the delimiters (the emoji itself where the
// language has no name) or its replacement. The replacer sees exactly the
// matched sequences, in order, and an error it returns ends the call at once.
//
// Input: option byte (bits 0-3 language, bits 4-5 kind of replacer, bits 6-7
// the call that fails), then the fields replacement, opening and closing
// delimiter, then the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "database/language.hpp"
#include "database/name_tables.hpp"
#include "database/nfkc.hpp"
#include "database/quoted_form.hpp"
#include "database/unicode_properties.hpp"
#include "fuzz_input.hpp"
#include "strict_utf8.hpp"
#include "text/demojize.hpp"
#include "text/emoji_scanner.hpp"
#include "text/replace_emoji.hpp"
#include "text_model.hpp"

namespace {

using namespace scan;

std::vector<text::EmojiMatch> all_matches(std::string_view text) {
    std::vector<text::EmojiMatch> matches;
    text::EmojiScanner scanner(text);
    while (std::optional<text::EmojiMatch> match = scanner.next_match()) matches.push_back(*match);
    return matches;
}

std::string_view matched_text(std::string_view text, const text::EmojiMatch& match) {
    return text.substr(match.byte_start, match.byte_end - match.byte_start);
}

// A stored name: colons around name characters, NFKC-stable.
void check_stored_name(std::string_view name) {
    FUZZ_REQUIRE(name.size() >= 3 && name.front() == ':' && name.back() == ':');
    FUZZ_REQUIRE(fuzz::is_valid_utf8(name));
    std::string_view inner = name.substr(1, name.size() - 2);
    for (char32_t cp : fuzz::code_points(inner)) FUZZ_REQUIRE(db::is_name_char(cp));
    std::string normalized;
    db::append_nfkc(normalized, inner);
    FUZZ_REQUIRE(normalized == inner);
}

// What the text becomes when each match is replaced by piece(match).
template <class Piece>
std::string rebuilt(std::string_view text, const std::vector<text::EmojiMatch>& matches, Piece piece) {
    std::string out;
    std::size_t last_end = 0;
    for (const text::EmojiMatch& match : matches) {
        out += fuzz::without_selectors(text.substr(last_end, match.byte_start - last_end));
        out += piece(match);
        last_end = match.byte_end;
    }
    out += fuzz::without_selectors(text.substr(last_end));
    return out;
}

bool has_selector(std::string_view text) {
    return text.find("\xEF\xB8\x8E") != std::string_view::npos || text.find("\xEF\xB8\x8F") != std::string_view::npos;
}

enum class ReplacerKind { fixed, echo, failing, tagging };

// Checks each emoji it is given against the next expected match.
class CheckingReplacer final : public text::Replacer {
public:
    CheckingReplacer(ReplacerKind kind, std::string_view text, const std::vector<text::EmojiMatch>& expected,
                     std::size_t failing_call)
        : kind_(kind), text_(text), expected_(expected), failing_call_(failing_call) {}

    Status append_replacement(std::string_view emoji, std::string& out) override {
        FUZZ_REQUIRE(calls_ < expected_.size());
        const text::EmojiMatch& match = expected_[calls_];
        ++calls_;
        // The view is the text in place, not a copy.
        FUZZ_REQUIRE(emoji.data() == text_.data() + match.byte_start);
        FUZZ_REQUIRE(emoji == matched_text(text_, match));
        if (kind_ == ReplacerKind::failing && calls_ == failing_call_) return Error::value("replacer stops");
        if (kind_ == ReplacerKind::tagging) out += tag(match);
        else out.append(emoji);
        return Done{};
    }

    static std::string tag(const text::EmojiMatch& match) { return "<" + std::to_string(match.id) + ">"; }
    std::size_t calls() const { return calls_; }

private:
    ReplacerKind kind_;
    std::string_view text_;
    const std::vector<text::EmojiMatch>& expected_;
    std::size_t failing_call_;
    std::size_t calls_ = 0;
};

void check_demojize(std::string_view text, const std::vector<text::EmojiMatch>& matches, std::string_view code,
                    const text::Delimiters& delimiters) {
    Result<std::string> result = text::demojize(text, code, delimiters);
    std::optional<db::Language> language = db::parse_language(code);
    if (!language) {
        FUZZ_REQUIRE(!result.ok());
        FUZZ_REQUIRE(result.error().kind == ErrorKind::value_error);
        FUZZ_REQUIRE(result.error().message == "Unsupported language: " + db::quoted_form(code));
        return;
    }
    FUZZ_REQUIRE(result.ok());
    std::string expected = rebuilt(text, matches, [&](const text::EmojiMatch& match) {
        std::optional<std::string_view> name = db::emoji_name(match.id, *language);
        if (!name) return std::string(matched_text(text, match));
        check_stored_name(*name);
        std::string named(delimiters.opening);
        named += name->substr(1, name->size() - 2);
        named += delimiters.closing;
        return named;
    });
    FUZZ_REQUIRE(result.value() == expected);
    FUZZ_REQUIRE(fuzz::is_valid_utf8(result.value()));
    // Every record has an English name, and no name holds a selector.
    if (language->kind == db::Language::Kind::en && !has_selector(delimiters.opening) &&
        !has_selector(delimiters.closing))
        FUZZ_REQUIRE(!has_selector(result.value()));
}

void check_replace(std::string_view text, const std::vector<text::EmojiMatch>& matches, ReplacerKind kind,
                   std::string_view replacement, std::size_t failing_call) {
    if (kind == ReplacerKind::fixed) {
        text::FixedReplacer fixed(replacement);
        Result<std::string> result = text::replace_emoji(text, fixed);
        FUZZ_REQUIRE(result.ok());
        FUZZ_REQUIRE(result.value() == rebuilt(text, matches, [&](const text::EmojiMatch&) {
                         return std::string(replacement);
                     }));
        FUZZ_REQUIRE(fuzz::is_valid_utf8(result.value()));
        if (replacement.empty()) FUZZ_REQUIRE(!has_selector(result.value()));
        return;
    }
    CheckingReplacer replacer(kind, text, matches, failing_call);
    Result<std::string> result = text::replace_emoji(text, replacer);
    if (kind == ReplacerKind::failing && failing_call <= matches.size()) {
        FUZZ_REQUIRE(!result.ok());
        FUZZ_REQUIRE(result.error().message == "replacer stops");
        FUZZ_REQUIRE(replacer.calls() == failing_call);
        return;
    }
    FUZZ_REQUIRE(result.ok());
    FUZZ_REQUIRE(replacer.calls() == matches.size());
    std::string expected = rebuilt(text, matches, [&](const text::EmojiMatch& match) {
        return kind == ReplacerKind::tagging ? CheckingReplacer::tag(match) : std::string(matched_text(text, match));
    });
    FUZZ_REQUIRE(result.value() == expected);
    FUZZ_REQUIRE(fuzz::is_valid_utf8(result.value()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    std::uint8_t option = input.option_byte();
    std::string replacement = input.field("");
    std::string opening = input.field(":");
    std::string closing = input.field(":");
    fuzz::ExactCopy copy(input.text());
    std::string_view text = copy.view();
    std::vector<text::EmojiMatch> matches = all_matches(text);

    check_demojize(text, matches, fuzz::language_code(option), text::Delimiters{opening, closing});
    auto kind = static_cast<ReplacerKind>((option >> 4) & 3);
    check_replace(text, matches, kind, replacement, (option >> 6) + 1u);
    return 0;
}
