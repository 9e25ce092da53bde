#include "support/utf8_entry.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "text/demojize.hpp"
#include "text/emojize.hpp"
#include "text/language_argument.hpp"
#include "text/listing.hpp"
#include "text/match_rewrite.hpp"
#include "text/purely_emoji.hpp"

namespace scan::test::utf8_entry {

using namespace scan::text;

namespace {

// The result of a rewrite (emojize.hpp, match_rewrite.hpp) in UTF-8, written
// through the widest form, which holds every result.
template <class Rewrite, CodeUnit Unit>
std::string written(const Rewrite& rewrite, std::span<const Unit> text) {
    if (!rewrite.found_any()) {
        std::vector<std::uint32_t> same(text.begin(), text.end());
        return encode(same);
    }
    std::vector<std::uint32_t> out(rewrite.result_length());
    rewrite.write(out.data());
    return encode(out);
}

Delimiters delimiters_of(std::pair<std::string_view, std::string_view> pair) {
    return {decode(pair.first), decode(pair.second)};
}

// Holds what a Replacer appended for each emoji, until the rewrite writes it.
class ReplacerInserter {
public:
    static constexpr bool kRescannable = false;
    explicit ReplacerInserter(Replacer& replacer) : replacer_(replacer) {}

    template <CodeUnit Unit>
    Result<Insertion> plan(db::EmojiId, std::span<const Unit> emoji, std::size_t) {
        std::vector<std::uint32_t> matched(emoji.begin(), emoji.end());
        std::string appended;
        Status status = replacer_.append_replacement(encode(matched), appended);
        if (!status.ok()) return status.error();
        std::u32string& replacement = replacements_.emplace_back(decode(appended));
        Insertion insertion{replacement.size(), 0x7F};
        for (char32_t cp : replacement) insertion.top = std::max(insertion.top, range_top(cp));
        return insertion;
    }

    template <CodeUnit Unit, CodeUnit Out>
    Out* write(db::EmojiId, std::span<const Unit>, std::size_t ordinal, Out* out) const {
        for (char32_t cp : replacements_[ordinal]) *out++ = static_cast<Out>(cp);
        return out;
    }

private:
    Replacer& replacer_;
    std::vector<std::u32string> replacements_;
};

}  // namespace

NarrowestUnits::NarrowestUnits(std::string_view utf8) {
    std::u32string code_points = decode(utf8);
    char32_t largest = code_points.empty() ? 0 : *std::max_element(code_points.begin(), code_points.end());
    if (largest < 0x100)
        units_ = std::vector<std::uint8_t>(code_points.begin(), code_points.end());
    else if (largest < 0x10000)
        units_ = std::vector<std::uint16_t>(code_points.begin(), code_points.end());
    else
        units_ = std::vector<std::uint32_t>(code_points.begin(), code_points.end());
}

std::string encode(std::span<const std::uint32_t> code_points) {
    std::string out;
    for (std::uint32_t cp : code_points) utf8::append(out, cp);
    return out;
}

std::u32string decode(std::string_view utf8) {
    std::u32string out;
    utf8::append_code_points(out, utf8);
    return out;
}

std::vector<EmojiMatch> emoji_matches(std::string_view text) {
    return NarrowestUnits(text).visit([](auto units) {
        std::vector<EmojiMatch> matches;
        EmojiScanner scanner(units);
        while (auto match = scanner.next_match()) matches.push_back(*match);
        return matches;
    });
}

std::uint64_t count_emoji(std::string_view text) {
    return NarrowestUnits(text).visit([](auto units) { return text::count_emoji(units).value(); });
}

std::uint64_t count_distinct_emoji(std::string_view text) {
    return NarrowestUnits(text).visit([](auto units) { return text::count_distinct_emoji(units).value(); });
}

std::vector<std::string> distinct_emoji_texts(std::string_view text) {
    return NarrowestUnits(text).visit([](auto units) {
        std::vector<std::string> texts;
        std::vector<FirstOccurrence> firsts;
        text::distinct_emoji(units, firsts);
        for (const FirstOccurrence& first : firsts) {
            std::vector<std::uint32_t> matched(units.begin() + first.start, units.begin() + first.end);
            texts.push_back(encode(matched));
        }
        return texts;
    });
}

bool purely_emoji(std::string_view text) {
    return NarrowestUnits(text).visit([](auto units) { return text::purely_emoji(units); });
}

Result<std::string> emojize(std::string_view text, std::string_view language_code,
                            std::pair<std::string_view, std::string_view> delimiters,
                            std::optional<std::string_view> variant) {
    std::optional<std::u32string> variant_code_points;
    if (variant) variant_code_points = decode(*variant);
    std::u32string code = decode(language_code);
    Result<EmojizeSettings> settings = parse_emojize_settings(
        code, delimiters_of(delimiters),
        variant_code_points ? std::optional<std::u32string_view>(*variant_code_points) : std::nullopt);
    if (!settings.ok()) return settings.error();
    return NarrowestUnits(text).visit([&](auto units) -> Result<std::string> {
        EmojizeRewrite rewrite(units, settings.value());
        return written(rewrite, units);
    });
}

Result<std::string> demojize(std::string_view text, std::string_view language_code,
                             std::pair<std::string_view, std::string_view> delimiters) {
    Result<db::Language> language = parse_language_argument(decode(language_code));
    if (!language.ok()) return language.error();
    Delimiters pair = delimiters_of(delimiters);
    const NameInserter names(language.value(), pair.opening, pair.closing);
    return NarrowestUnits(text).visit([&](auto units) -> Result<std::string> {
        using Unit = typename decltype(units)::value_type;
        DemojizeRewrite<Unit> rewrite(units, names);
        return written(rewrite, units);
    });
}

Result<std::string> replace_emoji(std::string_view text, Replacer& replacer) {
    return NarrowestUnits(text).visit([&](auto units) -> Result<std::string> {
        using Unit = typename decltype(units)::value_type;
        ReplacerInserter inserter(replacer);
        MatchRewrite<Unit, ReplacerInserter> rewrite(units, inserter);
        if (!rewrite.status().ok()) return rewrite.status().error();
        return written(rewrite, units);
    });
}

}  // namespace scan::test::utf8_entry
