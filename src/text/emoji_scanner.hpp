#pragma once

// The left-to-right, leftmost-longest search for emoji in a UTF-8 text. Every
// text operation finds its emoji through this one scanner, so they all agree
// on where an emoji starts, where it ends and which record it is.

#include <cstdint>
#include <optional>
#include <string_view>

#include "database/emoji_table.hpp"

namespace scan::text {

struct EmojiMatch {
    db::EmojiId id;
    std::uint64_t byte_start;
    std::uint64_t byte_end;    // exclusive
    std::uint64_t char_start;  // code point offsets: indices into the Python str
    std::uint64_t char_end;    // exclusive
};

class EmojiScanner {
public:
    // The text must be valid UTF-8 and outlive the scanner.
    explicit EmojiScanner(std::string_view text) : text_(text) {}

    // The next emoji after the previous match, or nothing once the text is
    // exhausted (and on every call after that).
    std::optional<EmojiMatch> next_match();

private:
    // Advances past the one character at byte_pos_.
    void step_over_character();

    std::string_view text_;
    std::uint64_t byte_pos_ = 0;
    std::uint64_t char_pos_ = 0;
};

}  // namespace scan::text
