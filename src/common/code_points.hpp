#pragma once

// The code points that the database and the text operations treat by name.

namespace scan {

// The variation selectors: VARIATION SELECTOR-15 asks for the text
// presentation of the character before it, VARIATION SELECTOR-16 for the
// emoji presentation.
inline constexpr char32_t kTextSelector = 0xFE0E;
inline constexpr char32_t kEmojiSelector = 0xFE0F;

constexpr bool is_selector(char32_t cp) { return cp == kTextSelector || cp == kEmojiSelector; }

// ZERO WIDTH JOINER, which joins the emoji of a ZWJ sequence.
inline constexpr char32_t kZeroWidthJoiner = 0x200D;

// COMBINING ENCLOSING KEYCAP, the last code point of every keycap sequence.
inline constexpr char32_t kKeycapMark = 0x20E3;

}  // namespace scan
