#pragma once

// UTF-8 of texts that are known to be valid: the database's stored texts and
// names, and the UTF-8 texts that the tests hand to the text operations (a str
// argument is read in its own form, never as UTF-8). Decoding trusts the lead
// byte but never reads past the end of the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace scan::utf8 {

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes of the character that starts with lead byte b.
inline std::size_t sequence_length(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

struct Decoded {
    char32_t code_point;
    std::size_t length;  // 0 when the text ends inside the character
};

inline Decoded decode(std::string_view text, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    unsigned char lead = byte(0);
    std::size_t length = sequence_length(lead);
    if (length > text.size() - pos) return {0, 0};
    switch (length) {
        case 1: return {lead, 1};
        case 2: return {char32_t(lead & 0x1F) << 6 | (byte(1) & 0x3F), 2};
        case 3: return {char32_t(lead & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), 3};
        default:
            return {char32_t(lead & 0x07) << 18 | char32_t(byte(1) & 0x3F) << 12 | char32_t(byte(2) & 0x3F) << 6 |
                        (byte(3) & 0x3F),
                    4};
    }
}

inline void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Appends every code point of text to out (a container of char32_t).
template <class CodePoints>
void append_code_points(CodePoints& out, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        Decoded decoded = decode(text, pos);
        if (decoded.length == 0) internal_failure("text ends inside a character");
        out.push_back(decoded.code_point);
        pos += decoded.length;
    }
}

}  // namespace scan::utf8
