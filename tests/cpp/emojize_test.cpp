// emojize against a plain transcription of its scanning rule: walk every
// candidate character by character, test the closing delimiter at each
// position after the first, look up whatever the walk yields. The emojize of
// the module finds candidate ends by forward searches that carry over from one
// candidate to the next, and skips the lookup of candidates too long to be a
// name; on random texts full of delimiters, names, near-names and long runs of
// name characters, both must give the same text byte for byte, in every
// fixed-width form that holds the text.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/generated/candidate_bound.hpp"
#include "database/language.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "database/unicode_properties.hpp"
#include "text/emojize.hpp"
#include "support/utf8_entry.hpp"

#include "support/check.hpp"
#include "support/text_forms.hpp"

namespace {

using scan::test::check;

std::string escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// The rule as written: no carried-over searches, no length limit.
// emojize through the UTF-8 entry (the narrowest form, as a str keeps the
// text), checked against the rewrite on every wider form that holds it.
scan::Result<std::string> emojize(std::string_view text, std::string_view code, std::string_view opening,
                                  std::string_view closing, std::optional<std::string_view> variant) {
    auto result = scan::test::utf8_entry::emojize(text, code, {opening, closing}, variant);
    if (!result.ok()) return result;
    using scan::test::utf8_entry::decode;
    std::optional<std::u32string> variant_code_points;
    if (variant) variant_code_points = decode(*variant);
    auto settings = scan::text::parse_emojize_settings(
        decode(code), {decode(opening), decode(closing)},
        variant_code_points ? std::optional<std::u32string_view>(*variant_code_points) : std::nullopt);
    check(settings.ok(), "the settings that emojize took parse");
    if (!settings.ok()) return result;
    scan::test::for_each_form(decode(text), [&](auto units) {
        using Unit = typename decltype(units)::value_type;
        scan::text::EmojizeRewrite<Unit> rewrite(units, settings.value());
        std::vector<std::uint32_t> out(units.begin(), units.end());
        if (rewrite.found_any()) {
            out.assign(rewrite.result_length(), 0);
            rewrite.write(out.data());
        }
        check(scan::test::utf8_entry::encode(out) == result.value(),
              "emojize of \"" + escaped(text.substr(0, 200)) + "\" agrees in " + std::to_string(sizeof(Unit)) +
                  "-byte units");
    });
    return result;
}

std::string reference_emojize(std::string_view text, scan::db::Language language, std::string_view opening,
                              std::string_view closing, unsigned char selector) {
    std::string out, key;
    std::size_t n = text.size(), copy = 0, search = 0;
    for (;;) {
        std::size_t m = text.find(opening, search);
        if (m == std::string_view::npos) break;
        std::size_t s = m + opening.size();
        std::optional<std::size_t> end;
        for (std::size_t p = s; s < n;) {
            if (p > s && n - p >= closing.size() && text.compare(p, closing.size(), closing) == 0) {
                end = p;
                break;
            }
            auto decoded = scan::utf8::decode(text, p);
            if (!scan::db::is_name_char(decoded.code_point)) break;
            p += decoded.length;
            if (p == n) break;
        }
        std::optional<scan::db::EmojiId> id;
        if (end) id = scan::db::lookup_name(text.substr(s, *end - s), language, key);
        if (!id) {
            search = m + scan::utf8::sequence_length(static_cast<unsigned char>(text[m]));
            continue;
        }
        out.append(text.substr(copy, m - copy));
        std::string_view emoji = scan::db::text_of(*id);
        if (selector && scan::db::variation_flag(*id)) {
            std::string_view tail = emoji.size() > 2 ? emoji.substr(emoji.size() - 3) : "";
            if (tail == "\xEF\xB8\x8E" || tail == "\xEF\xB8\x8F") emoji.remove_suffix(3);
            out.append(emoji);
            out += "\xEF\xB8";
            out.push_back(static_cast<char>(selector));
        } else {
            out.append(emoji);
        }
        copy = search = *end + closing.size();
    }
    out.append(text.substr(copy));
    return out;
}

struct Setting {
    const char* language;
    const char* opening;
    const char* closing;
};

// Delimiters of every kind: the default, name characters (so that a candidate
// can open at almost every character), multi-byte, overlapping, and one that
// begins with a name character.
const Setting kSettings[] = {
    {"en", ":", ":"},     {"alias", ":", ":"}, {"ja", ":", ":"},   {"ru", ":", ":"},
    {"en", "a", "b"},     {"en", "(", ")"},    {"en", "<<", ">>"}, {"alias", "::", ":"},
    {"en", "{", "}"},     {"en", "_", "_"},    {"en", ":", "_up"}, {"en", "é", "é"},
    {"en", "dog", ":"},   {"en", ":", "dog"},  {"alias", "+", "1"},
};

const char* const kPieces[] = {
    ":", "::", "dog", "thumbs_up", "+1", "red_heart", "Aquarius", "keycap_1", "イヌ", "собака",
    "Co\xCC\x82te_d\xE2\x80\x99Ivoire", "a", "b", "aa", "ab", "(", ")", "<<", ">>", "<", "{", "}",
    "_", " ", "\xC3\xA9", "\xCC\x81", "\xEF\xBD\x94", "'", "x", "12", "\xF0\x9F\x91\x8D", "\xEF\xB8\x8F", "_up",
    "dog_face", "thumbs", "1",
    // Whole names between each setting's delimiters, so that many are found.
    ":dog:", ":thumbs_up:", ":+1:", ":Aquarius:", ":イヌ:", "<<dog>>", "(dog)", "{thumbs_up}", "adogb",
    "_dog_", "\xC3\xA9red_heart\xC3\xA9", ":dog_facedog", "dogdog:", "+thumbsup1", ":thumbs_up",
};

std::string random_text(std::mt19937& random) {
    std::string text;
    std::uniform_int_distribution<int> count(0, 24), piece(0, std::size(kPieces) - 1), kind(0, 15);
    for (int i = count(random); i > 0; --i) {
        int k = kind(random);
        if (k == 0) {
            // A run of name characters around the length limit of candidates.
            std::uniform_int_distribution<std::size_t> length(1, 2 * scan::db::generated::kCandidateCodePointLimit);
            text.append(length(random), "ab_"[i % 3]);
        } else if (k == 1) {
            std::uniform_int_distribution<std::size_t> length(1, scan::db::generated::kCandidateCodePointLimit);
            for (std::size_t j = length(random); j > 0; --j) text += "\xCC\x81";
        } else {
            text += kPieces[piece(random)];
        }
    }
    return text;
}

void check_against_reference() {
    std::mt19937 random(20240517);
    int converted = 0;
    const char* const variants[] = {nullptr, "text_type", "emoji_type"};
    for (int round = 0; round < 600; ++round) {
        std::string text = random_text(random);
        for (const Setting& setting : kSettings) {
            auto language = scan::db::parse_language(setting.language);
            for (int v = 0; v < 3; ++v) {
                std::optional<std::string_view> variant;
                if (variants[v]) variant = variants[v];
                auto actual = emojize(text, setting.language, setting.opening, setting.closing, variant);
                unsigned char selector = v == 0 ? 0 : v == 1 ? 0x8E : 0x8F;
                std::string expected = reference_emojize(text, *language, setting.opening, setting.closing, selector);
                converted += expected != text;
                check(actual.ok() && actual.value() == expected,
                      std::string("emojize of \"") + escaped(text.substr(0, 200)) + "\" with " + setting.opening +
                          " " + setting.closing + " in " + setting.language + ": got \"" +
                          (actual.ok() ? escaped(actual.value().substr(0, 200)) : "an error") + "\", expected \"" +
                          escaped(expected.substr(0, 200)) + "\"");
            }
        }
    }
    // The texts must exercise conversions, not only texts left alone.
    check(converted > 2000, "random texts with names found: " + std::to_string(converted));
}

// A stored name may reach the lookup however it is spelled within the limit:
// the longest name written fully decomposed still converts.
void check_decomposed_names_convert() {
    // "Côte d’Ivoire" with o and U+0302: longer than the stored text, still found.
    auto flag = emojize(":Co\xCC\x82te_d\xE2\x80\x99Ivoire:", "en", ":", ":", std::nullopt);
    check(flag.ok() && flag.value() == "\xF0\x9F\x87\xA8\xF0\x9F\x87\xAE", "decomposed Côte d’Ivoire converts");
    static_assert(scan::db::generated::kCandidateCodePointLimit >= scan::db::generated::kLongestNameCodePoints);
}

}  // namespace

int main() {
    check_decomposed_names_convert();
    check_against_reference();
    return scan::test::finish("emojize agrees with the reference walk");
}
