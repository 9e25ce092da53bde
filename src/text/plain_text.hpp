#pragma once

// Whether a text, given as the code units of a fixed-width representation
// (1, 2 or 4 bytes a character), is plain: it holds no character that can
// begin an emoji, no variation selector, no combining enclosing keycap and no
// surrogate. No operation finds an emoji in a plain text or changes any of its
// characters, so its answers need neither the UTF-8 form nor a scan.
//
// The keycaps are the only stored sequences that begin with an ASCII
// character, and each holds U+20E3, so ASCII characters need no test of their
// own. Below U+0100 only U+00A9 and U+00AE begin a sequence.

#include <cstddef>
#include <cstdint>

namespace scan::text {

bool is_plain_text(const std::uint8_t* units, std::size_t count);
bool is_plain_text(const std::uint16_t* units, std::size_t count);
bool is_plain_text(const std::uint32_t* units, std::size_t count);

}  // namespace scan::text
