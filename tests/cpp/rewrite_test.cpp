// The rewrite of demojize, of the fixed replacement and of emojize in every
// fixed-width form, on texts so dense in emoji, stray selectors or names that
// the result outgrows the room first given for it (and with a room of one
// unit, which it outgrows at once), and on the same texts short: the result is
// the plain rebuild (from the steps of reference_scan.hpp, or the plain walk
// of reference_emojize.hpp), written in the narrowest form that holds it
// (utf8_entry.hpp checks the form). Wide characters stand inside the emoji or
// names only, at the start, in the middle or at the end, after every other
// form was used; in emojize the kept text may be wider than every emoji that
// replaces a name. The rewrites of demojize and of the fixed replacement in
// the table of every implementation the processor runs write the same.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "database/language.hpp"
#include "database/name_tables.hpp"
#include "support/utf8_entry.hpp"
#include "text/demojize.hpp"
#include "text/emoji_source.hpp"
#include "text/emojize.hpp"
#include "text/implementation.hpp"
#include "text/replace_emoji.hpp"

#include "support/check.hpp"
#include "support/database_model.hpp"
#include "support/reference_emojize.hpp"
#include "support/reference_scan.hpp"
#include "support/text_forms.hpp"

namespace {

using scan::text::Found;
using scan::text::ScanStep;
using scan::text::Stops;

// The text with each emoji replaced by insert(id) and every selector outside
// them removed.
template <class Insert>
std::u32string rebuilt(std::u32string_view text, Insert insert) {
    std::u32string out;
    std::size_t copied = 0;
    for (const ScanStep& step :
         scan::test::reference_scan(std::span<const char32_t>(text.data(), text.size()), Stops::selectors_too)) {
        out.append(text.substr(copied, step.start - copied));
        if (step.what == Found::emoji) out += insert(step.id);
        copied = step.end;
    }
    out.append(text.substr(copied));
    return out;
}

std::u32string repeated(std::u32string_view piece, std::size_t times) {
    std::u32string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// What the rewrite of each implementation (text/implementation.hpp) writes
// of form, through rewrite(entries, form, top, sink, room, status), first
// given the source's room and then one unit, must be expected.
template <class Unit, class Rewrite>
void check_implementations(std::span<const Unit> form, const std::u32string& expected, const std::string& what,
                           Rewrite rewrite) {
    std::uint32_t largest = 0;
    for (Unit unit : form) largest = std::max<std::uint32_t>(largest, unit);
    for (const scan::text::Implementation* implementation : scan::text::runnable_implementations()) {
        for (std::size_t room : {scan::text::EmojiSource<Unit>::first_room(form.size()), std::size_t{1}}) {
            scan::test::utf8_entry::UnitsSink sink;
            scan::text::SinkRef<scan::test::utf8_entry::UnitsSink> any_sink(sink);
            scan::Status status = scan::Done{};
            const scan::text::RewriteEnd end =
                rewrite(implementation->of<Unit>(), form, scan::range_top(largest), any_sink, room, status);
            scan::test::check(end == scan::text::RewriteEnd::written && sink.result() == expected,
                              what + " in " + std::to_string(sizeof(Unit)) + "-byte units on the " +
                                  implementation->name + " implementation, first room " + std::to_string(room));
        }
    }
}

void check_text(const std::u32string& text, const std::string& what) {
    const scan::db::Language english = scan::db::Language::english();
    const scan::text::NameInserter names(english, U"<", U">");
    std::u32string named = rebuilt(text, [&](scan::db::EmojiId id) {
        std::string_view name = *scan::test::emoji_name(id, english);
        return U"<" + scan::test::utf8_entry::decode(name.substr(1, name.size() - 2)) + U">";
    });
    for (std::u32string replacement :
         {std::u32string(), std::u32string(U"X"), std::u32string(U"\u2192"), std::u32string(U"\U0001F44D\uFE0F")}) {
        std::vector<std::uint32_t> units(replacement.begin(), replacement.end());
        const scan::text::FixedInserter fixed{scan::AnyUnits(std::span<const std::uint32_t>(units))};
        std::u32string replaced = rebuilt(text, [&](scan::db::EmojiId) { return replacement; });
        scan::test::for_each_form(text, [&](auto form) {
            scan::test::check(
                scan::test::utf8_entry::rewrite_units<scan::text::EmojiSource>(form, std::nullopt, fixed).text ==
                    replaced,
                what + ": replaced by " + std::to_string(replacement.size()) + " code points in " +
                    std::to_string(sizeof(form[0])) + "-byte units");
            check_implementations(
                form, replaced, what + ": replaced by " + std::to_string(replacement.size()),
                [&](const auto& entries, auto units, std::uint32_t top, scan::text::AnySink& sink, std::size_t room,
                    scan::Status& status) { return entries.replace_matches(units, top, fixed, sink, room, status); });
        });
    }
    scan::test::for_each_form(text, [&](auto form) {
        scan::test::utf8_entry::Rewritten rewritten =
            scan::test::utf8_entry::rewrite_units<scan::text::EmojiSource>(form, std::nullopt, names);
        const std::string where = what + ": demojized in " + std::to_string(sizeof(form[0])) + "-byte units";
        scan::test::check(rewritten.text == named, where);
        // Every name is longer than its emoji, so a long text outgrows the room first given.
        if (text.size() > 1000) scan::test::check(rewritten.growths > 0, where + ", grown");
        scan::test::check(rewritten.widenings <= 3, where + ", widened at most three times");
        check_implementations(
            form, named, what + ": demojized",
            [&](const auto& entries, auto units, std::uint32_t top, scan::text::AnySink& sink, std::size_t room,
                scan::Status& status) { return entries.write_names(units, top, names, sink, room, status); });
    });
}

void check_emojized(const std::u32string& text, const std::string& what) {
    const std::string utf8 = scan::test::utf8_of(text);
    const std::string expected =
        scan::test::reference_emojize(utf8, scan::db::Language::english(), ":", ":", scan::test::Variant::none);
    scan::Result<scan::text::EmojizeSettings> settings =
        scan::text::parse_emojize_settings(U"en", {U":", U":"}, std::nullopt);
    SCAN_REQUIRE(settings.ok());
    scan::text::EmojiInserter emoji(settings.value().variant);
    scan::test::for_each_form(text, [&](auto form) {
        for (std::optional<std::size_t> room : {std::optional<std::size_t>(), std::optional<std::size_t>(1)}) {
            scan::test::utf8_entry::Rewritten rewritten =
                scan::test::utf8_entry::rewrite_units<scan::text::NameSource>(form, room, emoji, settings.value());
            const std::string where = what + ": emojized in " + std::to_string(sizeof(form[0])) + "-byte units" +
                                      (room ? ", first room 1" : "");
            scan::test::check(
                rewritten.end == scan::text::RewriteEnd::written && scan::test::utf8_of(rewritten.text) == expected,
                where);
            if (room && rewritten.text.size() > 1) scan::test::check(rewritten.growths > 0, where + ", grown");
            scan::test::check(rewritten.widenings <= 3, where + ", widened at most three times");
        }
    });
}

}  // namespace

int main() {
    // Names whose emoji are 2-byte (watch, copyright with U+FE0F) or 4-byte (dog),
    // kept text of every form, and a candidate that is no name.
    const std::u32string name_pieces[] = {U":watch:\U0001D400", U":copyright:x", U":dog:\u00E9", U"\u4E00:watch:",
                                          U":ox::xx:"};
    const std::u32string name_edges[] = {U"", U"\u00FF", U"\u4E00", U"\U0001D400"};
    for (const std::u32string& piece : name_pieces) {
        for (std::size_t times : {std::size_t{1}, std::size_t{3}, std::size_t{5000}}) {
            for (const std::u32string& edge : name_edges) {
                std::string what = "name piece " + std::to_string(&piece - name_pieces) + " x " +
                                   std::to_string(times) + ", edge U+" +
                                   (edge.empty() ? std::string("none") : std::to_string(unsigned(edge[0])));
                check_emojized(repeated(piece, times) + edge, what + " at the end");
                check_emojized(edge + repeated(piece, times), what + " at the start");
                check_emojized(repeated(piece, times) + edge + repeated(piece, times), what + " in the middle");
            }
        }
    }
    // Steps per piece: the emoji, and in the wider forms a stray selector.
    const std::u32string pieces[] = {U"\u00A9x", U"\u00AE\u00E9", U"\u2764\uFE0F\uFE0E a", U"\U0001F600\uFE0Fb",
                                     U"#\uFE0F\u20E3\uFE0F"};
    const std::u32string edges[] = {U"", U"\u00FF", U"\u4E00", U"\U0001D49C"};
    for (const std::u32string& piece : pieces) {
        for (std::size_t times : {std::size_t{3}, std::size_t{5000}}) {
            for (const std::u32string& edge : edges) {
                std::string what = "piece " + std::to_string(&piece - pieces) + " x " + std::to_string(times) +
                                   ", edge of " + std::to_string(edge.size()) + " U+" +
                                   (edge.empty() ? std::string("none") : std::to_string(unsigned(edge[0])));
                check_text(repeated(piece, times) + edge, what + " at the end");
                check_text(edge + repeated(piece, times), what + " at the start");
            }
        }
    }
    return scan::test::finish(
        "the rewrites agree with the plain rebuild and the plain walk, short and grown, in every width");
}
