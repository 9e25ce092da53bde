#pragma once

// A strict UTF-8 validator (RFC 3629): no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence. The core decodes without
// validating, so the fuzzers check every text it produces with this.

#include <cstddef>
#include <string_view>

namespace scan::test {

// The length of the well-formed sequence at pos, or 0 if there is none.
inline std::size_t well_formed_length(std::string_view text, std::size_t pos) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    std::size_t left = text.size() - pos;
    unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    auto in = [](unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; };
    if (in(lead, 0xC2, 0xDF)) return left >= 2 && in(at(1), 0x80, 0xBF) ? 2 : 0;
    if (in(lead, 0xE0, 0xEF)) {
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && in(at(1), low, high) && in(at(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(lead, 0xF0, 0xF4)) {
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && in(at(1), low, high) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

inline bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = well_formed_length(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

}  // namespace scan::test
