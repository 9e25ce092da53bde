#pragma once

// emojize done the plain way, for the module's emojize to be compared with:
// at every occurrence of the opening delimiter, walk name characters until
// the closing delimiter (never tested at the first character), look the
// candidate up, and on a miss resume one character after the occurrence. No
// length limit on candidates and no state kept between them, so a difference
// shows a fault of the finder's carried-over searches or of the bound under
// which long candidates fail without a lookup.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/language.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "database/unicode_properties.hpp"
#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/text_forms.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"
#include "text/emojize.hpp"

namespace scan::test {

enum class Variant { none, text, emoji };

// The end of the candidate that starts at s, or nothing.
inline std::optional<std::size_t> candidate_end(std::string_view text, std::size_t s, std::string_view closing) {
    for (std::size_t p = s; p < text.size();) {
        if (p > s && text.substr(p).starts_with(closing)) return p;
        utf8::Decoded d = utf8::decode(text, p);
        if (!db::is_name_char(d.code_point)) return std::nullopt;
        p += d.length;
    }
    return std::nullopt;
}

inline void append_emoji(std::string& out, db::EmojiId id, Variant variant) {
    std::string_view emoji = db::text_of(id);
    if (variant == Variant::none || db::variation_flag(id) == 0) {
        out += emoji;
        return;
    }
    // One code point, possibly stored with U+FE0F: that code point and the requested selector.
    std::vector<char32_t> cps = code_points(emoji);
    SCAN_REQUIRE(cps.size() == 1 || (cps.size() == 2 && cps[1] == 0xFE0F));
    utf8::append(out, cps[0]);
    utf8::append(out, variant == Variant::text ? 0xFE0E : 0xFE0F);
}

inline std::string reference_emojize(std::string_view text, db::Language language, std::string_view opening,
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
            id = utf8_entry::lookup_name(text.substr(s, *end - s), language, key);
            if (id) SCAN_REQUIRE(is_primary_status(*id));
        }
        if (!id) {
            search_from = m + utf8::sequence_length(static_cast<unsigned char>(text[m]));
            continue;
        }
        out += text.substr(copied_to, m - copied_to);
        append_emoji(out, *id, variant);
        copied_to = search_from = *end + closing.size();
    }
    out += text.substr(copied_to);
    return out;
}

// emojize's rewrite on each fixed-width form that holds the text, narrowest
// first, each given the module's first room for its result and a room of one
// unit (so that it grows at every name that outgrows it), each written in
// the narrowest form that holds it (utf8_entry.hpp checks the form) and given
// in UTF-8. The arguments must be valid.
inline std::vector<std::string> emojize_in_every_form(std::string_view text, std::string_view code,
                                                      std::pair<std::string_view, std::string_view> delimiters,
                                                      std::optional<std::string_view> variant) {
    using utf8_entry::decode;
    std::optional<std::u32string> variant_code_points;
    if (variant) variant_code_points = decode(*variant);
    Result<text::EmojizeSettings> settings = text::parse_emojize_settings(
        decode(code), {decode(delimiters.first), decode(delimiters.second)},
        variant_code_points ? std::optional<std::u32string_view>(*variant_code_points) : std::nullopt);
    SCAN_REQUIRE(settings.ok());
    std::vector<std::string> results;
    text::EmojiInserter emoji(settings.value().variant);
    for_each_form(decode(text), [&](auto units) {
        for (std::optional<std::size_t> room : {std::optional<std::size_t>(), std::optional<std::size_t>(1)}) {
            utf8_entry::Rewritten rewritten =
                utf8_entry::rewrite_units<text::NameSource>(units, room, emoji, settings.value());
            SCAN_REQUIRE(rewritten.end == text::RewriteEnd::written);
            results.push_back(utf8_of(rewritten.text));
        }
    });
    return results;
}

}  // namespace scan::test
