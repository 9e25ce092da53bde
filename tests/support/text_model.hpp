#pragma once

// Plain, slow facts about a valid UTF-8 text that the fuzzers compare the
// core's results with: where its characters start, how many there are, the
// text without its variation selectors, and the language codes to try.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "database/language.hpp"

namespace scan::test {

// The byte offset of every character, and the text size at the end.
inline std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += utf8::decode(text, pos).length) starts.push_back(pos);
    starts.push_back(text.size());
    return starts;
}

inline bool is_character_start(std::string_view text, std::size_t pos) {
    return pos == text.size() || (pos < text.size() && !utf8::is_continuation(static_cast<unsigned char>(text[pos])));
}

inline std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text) count += !utf8::is_continuation(static_cast<unsigned char>(byte));
    return count;
}

inline std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) {
        utf8::Decoded d = utf8::decode(text, pos);
        out.push_back(d.code_point);
        pos += d.length;
    }
    return out;
}

inline std::string without_selectors(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        utf8::Decoded d = utf8::decode(text, pos);
        if (d.code_point != 0xFE0E && d.code_point != 0xFE0F) out.append(text, pos, d.length);
        pos += d.length;
    }
    return out;
}

inline std::u32string without_selectors(std::u32string_view text) {
    std::u32string out;
    for (char32_t cp : text)
        if (cp != 0xFE0E && cp != 0xFE0F) out.push_back(cp);
    return out;
}

// The low four bits of an option byte as a language code: "en", "alias", the
// thirteen other codes, or (15) one of a few codes that no language has, by
// the next two bits.
inline std::string_view language_code(std::uint8_t option) {
    unsigned choice = option & 0x0F;
    if (choice == 0) return "en";
    if (choice == 1) return "alias";
    std::span<const std::string_view> codes = db::language_codes();
    if (choice < codes.size() + 1) return codes[choice - 1];
    static constexpr std::string_view kUnsupported[] = {"EN", "xx", "", "aliases"};
    return kUnsupported[(option >> 4) & 3];
}

}  // namespace scan::test
