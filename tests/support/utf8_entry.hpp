#pragma once

// The text operations on UTF-8 texts, for the C++ tests and the fuzzers. Each
// decodes its text into the narrowest fixed-width form that holds it, as the
// interpreter keeps a str, runs the same code as the module does on that
// form, and encodes the result again; positions are code point indices.
// Every text must be valid UTF-8 (and so holds no surrogate).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/result.hpp"
#include "text/code_unit.hpp"
#include "text/emoji_scanner.hpp"

namespace scan::test::utf8_entry {

// A text decoded into the narrowest form that holds every code point of it.
class NarrowestUnits {
public:
    explicit NarrowestUnits(std::string_view utf8);

    // Calls operation with the units as a span of their width.
    template <class Operation>
    decltype(auto) visit(Operation operation) const {
        return std::visit([&](const auto& units) -> decltype(auto) {
            using Unit = typename std::decay_t<decltype(units)>::value_type;
            return operation(std::span<const Unit>(units));
        }, units_);
    }
    std::size_t width() const { return units_.index() == 0 ? 1 : units_.index() == 1 ? 2 : 4; }

private:
    std::variant<std::vector<std::uint8_t>, std::vector<std::uint16_t>, std::vector<std::uint32_t>> units_;
};

std::string encode(std::span<const std::uint32_t> code_points);
std::u32string decode(std::string_view utf8);

// Every match of the scanner, positions in code points.
std::vector<text::EmojiMatch> emoji_matches(std::string_view text);
std::uint64_t count_emoji(std::string_view text);
std::uint64_t count_distinct_emoji(std::string_view text);
// The text of each different emoji in order of first appearance.
std::vector<std::string> distinct_emoji_texts(std::string_view text);
bool purely_emoji(std::string_view text);

Result<std::string> emojize(std::string_view text, std::string_view language_code,
                            std::pair<std::string_view, std::string_view> delimiters,
                            std::optional<std::string_view> variant);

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
