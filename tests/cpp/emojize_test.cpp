// emojize against the plain walk of reference_emojize.hpp. The emojize of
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

#include "database/generated/candidate_bound.hpp"
#include "database/language.hpp"
#include "support/check.hpp"
#include "support/reference_emojize.hpp"
#include "support/utf8_entry.hpp"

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

// emojize through the UTF-8 entry (the narrowest form, as a str keeps the
// text), checked against the rewrite on every form that holds it, each with
// the module's first room for the result and with a room of one unit.
scan::Result<std::string> emojize(std::string_view text, std::string_view code, std::string_view opening,
                                  std::string_view closing, std::optional<std::string_view> variant) {
    auto result = scan::test::utf8_entry::emojize(text, code, {opening, closing}, variant);
    if (!result.ok()) return result;
    std::vector<std::string> forms = scan::test::emojize_in_every_form(text, code, {opening, closing}, variant);
    for (std::size_t i = 0; i < forms.size(); ++i)
        check(forms[i] == result.value(), "emojize of \"" + escaped(text.substr(0, 200)) + "\" agrees in rewrite " +
                                              std::to_string(i + 1) + " of " + std::to_string(forms.size()));
    return result;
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
    {"en", ":", ":"},   {"alias", ":", ":"}, {"ja", ":", ":"},     {"ru", ":", ":"},   {"en", "a", "b"},
    {"en", "(", ")"},   {"en", "<<", ">>"},  {"alias", "::", ":"}, {"en", "{", "}"},   {"en", "_", "_"},
    {"en", ":", "_up"}, {"en", "é", "é"},    {"en", "dog", ":"},   {"en", ":", "dog"}, {"alias", "+", "1"},
};

const char* const kPieces[] = {
    ":",
    "::",
    "dog",
    "thumbs_up",
    "+1",
    "red_heart",
    "Aquarius",
    "keycap_1",
    "イヌ",
    "собака",
    "Co\xCC\x82te_d\xE2\x80\x99Ivoire",
    "a",
    "b",
    "aa",
    "ab",
    "(",
    ")",
    "<<",
    ">>",
    "<",
    "{",
    "}",
    "_",
    " ",
    "\xC3\xA9",
    "\xCC\x81",
    "\xEF\xBD\x94",
    "'",
    "x",
    "12",
    "\xF0\x9F\x91\x8D",
    "\xEF\xB8\x8F",
    "_up",
    "dog_face",
    "thumbs",
    "1",
    // Whole names between each setting's delimiters, so that many are found.
    ":dog:",
    ":thumbs_up:",
    ":+1:",
    ":Aquarius:",
    ":イヌ:",
    "<<dog>>",
    "(dog)",
    "{thumbs_up}",
    "adogb",
    "_dog_",
    "\xC3\xA9red_heart\xC3\xA9",
    ":dog_facedog",
    "dogdog:",
    "+thumbsup1",
    ":thumbs_up",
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
                std::string expected = scan::test::reference_emojize(text, *language, setting.opening, setting.closing,
                                                                     static_cast<scan::test::Variant>(v));
                converted += expected != text;
                check(actual.ok() && actual.value() == expected,
                      std::string("emojize of \"") + escaped(text.substr(0, 200)) + "\" with " + setting.opening + " " +
                          setting.closing + " in " + setting.language + ": got \"" +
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
