#pragma once

// The text operations on UTF-8 texts, for the C++ tests and the fuzzers. Each
// decodes its text into the narrowest fixed-width form that holds it, as the
// interpreter keeps a str, runs the same code as the module does on that
// form, and encodes the result again; positions are code point indices.
// Every text must be valid UTF-8 (and so holds no surrogate).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/code_unit.hpp"
#include "common/result.hpp"
#include "database/emoji_table.hpp"
#include "database/language.hpp"
#include "support/check.hpp"
#include "text/emoji_scanner.hpp"
#include "text/rewrite.hpp"
#include "text/unit_kernels.hpp"

namespace scan::test::utf8_entry {

// A text decoded into the narrowest form that holds every code point of it.
class NarrowestUnits {
public:
    explicit NarrowestUnits(std::string_view utf8);

    // Calls operation with the units as a span of their width.
    template <class Operation>
    decltype(auto) visit(Operation operation) const {
        return std::visit(
            [&](const auto& units) -> decltype(auto) {
                using Unit = typename std::decay_t<decltype(units)>::value_type;
                return operation(std::span<const Unit>(units));
            },
            units_);
    }
    std::size_t width() const { return units_.index() == 0 ? 1 : units_.index() == 1 ? 2 : 4; }
    // The range top (text/code_unit.hpp) of its largest code point, as the
    // interpreter knows it of a str.
    std::uint32_t top() const { return top_; }

private:
    std::uint32_t top_ = 0x7F;
    std::variant<std::vector<std::uint8_t>, std::vector<std::uint16_t>, std::vector<std::uint32_t>> units_;
};

// The sink of text/rewrite.hpp over plain heap blocks of exactly their
// capacity (so AddressSanitizer reports a write past it), one width at a time.
class UnitsSink {
public:
    bool start(std::size_t capacity, std::uint32_t top);
    bool grow(std::size_t used, std::size_t capacity);
    bool widen(std::size_t used, std::size_t capacity, std::uint32_t top);
    bool finish(std::size_t used);

    template <CodeUnit Out>
    Out* units() const {
        SCAN_REQUIRE(sizeof(Out) == width_of(top_));
        return reinterpret_cast<Out*>(units_.get());
    }

    // The result and its form, once finished.
    std::u32string result() const;
    std::uint32_t top() const { return top_; }
    // How often the form changed, and the room grew.
    std::size_t widenings() const { return widenings_; }
    std::size_t growths() const { return growths_; }

private:
    static std::size_t width_of(std::uint32_t top) { return top <= 0xFF ? 1 : top <= 0xFFFF ? 2 : 4; }
    // Exactly capacity units of the width of top; new[] aligns it for every width.
    static std::unique_ptr<unsigned char[]> block(std::size_t capacity, std::uint32_t top);

    std::unique_ptr<unsigned char[]> units_;
    std::uint32_t top_ = 0x7F;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
    std::size_t widenings_ = 0;
    std::size_t growths_ = 0;
};

// What a rewrite of rewrite.hpp wrote, and the form it chose.
struct Rewritten {
    text::RewriteEnd end = text::RewriteEnd::failed;
    Status status = Done{};
    std::u32string text;    // when written
    std::uint32_t top = 0;  // the range top of the form written, the narrowest that holds text
    std::size_t widenings = 0;
    std::size_t growths = 0;
};

// Runs the rewrite of units, with the source Source<Unit>(units,
// source_arguments...) and inserter, into a UnitsSink first given room units
// (by default the source's first room; a small room makes the result grow
// early and often); a written result must be in the narrowest form that holds
// it.
template <template <CodeUnit> class Source, CodeUnit Unit, class Inserter, class... SourceArguments>
Rewritten rewrite_units(std::span<const Unit> units, std::optional<std::size_t> room, Inserter& inserter,
                        const SourceArguments&... source_arguments) {
    Source<Unit> source(units, source_arguments...);
    UnitsSink sink;
    Rewritten out;
    out.end = text::rewrite_text(units, text::range_top_of(units, 0x10FFFF), source, inserter, sink,
                                 room.value_or(Source<Unit>::first_room(units.size())), out.status);
    if (out.end != text::RewriteEnd::written) return out;
    out.text = sink.result();
    out.top = sink.top();
    out.widenings = sink.widenings();
    out.growths = sink.growths();
    char32_t largest = 0;
    for (char32_t cp : out.text) largest = std::max(largest, cp);
    SCAN_REQUIRE(out.top == range_top(largest));
    return out;
}

std::string encode(std::span<const std::uint32_t> code_points);
std::u32string decode(std::string_view utf8);

// The database's text functions on UTF-8 texts, over the code points of the
// text in a heap block of exactly their number.
void append_nfkc(std::string& out, std::string_view utf8);
std::string quoted_text(std::string_view utf8);
std::optional<db::EmojiId> lookup_name(std::string_view name, db::Language language, std::string& key_buffer);

// Every match of the scanner, positions in code points.
std::vector<text::EmojiMatch> emoji_matches(std::string_view text);
std::uint64_t count_emoji(std::string_view text);
std::uint64_t count_distinct_emoji(std::string_view text);
// The text of each different emoji in order of first appearance.
std::vector<std::string> distinct_emoji_texts(std::string_view text);
bool purely_emoji(std::string_view text);

// room is the units that the result is first given; by default that of the module.
Result<std::string> emojize(std::string_view text, std::string_view language_code,
                            std::pair<std::string_view, std::string_view> delimiters,
                            std::optional<std::string_view> variant, std::optional<std::size_t> room = std::nullopt);

Result<std::string> demojize(std::string_view text, std::string_view language_code,
                             std::pair<std::string_view, std::string_view> delimiters);

// What goes into the output instead of each emoji; an error it returns ends
// the replacement.
class Replacer {
public:
    virtual ~Replacer() = default;
    // emoji is the matched text, the complete sequence of one record.
    virtual Status append_replacement(std::string_view emoji, std::string& out) = 0;
};

// Asks the replacer once per emoji, in text order.
Result<std::string> replace_emoji(std::string_view text, Replacer& replacer);

}  // namespace scan::test::utf8_entry
