#pragma once

// Passing over UTF-8 text in which no emoji can start: every byte that is not
// an emoji lead byte is skipped, a block of 16 bytes at a time where SSE2 is
// available, and so is every character with such a lead byte that begins no
// stored sequence; the characters passed are counted.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scan::text {

struct Skipped {
    std::size_t byte_pos;    // the next character at or after the start that begins a stored
                             // sequence (or, if ASCII, may), or the text length
    std::uint64_t chars;     // characters passed over
};

// pos must be on a character boundary; so is the result.
Skipped skip_to_emoji_start(std::string_view text, std::size_t pos);

}  // namespace scan::text
