/*
 * Builds the quoted form one code point at a time: a short backslash escape is tried first, then
 * the character's record decides between a hex escape and plain UTF-8.
 */
#include "database/quoted_text.hpp"

#include "common/utf8.hpp"
#include "database/unicode_properties.hpp"

namespace scan::db {

namespace {

void append_code_point_escape(std::string& out, char32_t cp) {
    static constexpr char digits[] = "0123456789abcdef";
    char hex[8];
    int count = 0;
    do {
        hex[count++] = digits[cp & 0xF];
        cp >>= 4;
    } while (cp != 0);
    out += "\\u{";
    while (count > 0) out.push_back(hex[--count]);
    out.push_back('}');
}

// The escape of a character that has a short one, or nullptr.
const char* short_escape(char32_t cp) {
    switch (cp) {
        case U'"': return "\\\"";
        case U'\\': return "\\\\";
        case U'\t': return "\\t";
        case U'\r': return "\\r";
        case U'\n': return "\\n";
        case U'\0': return "\\0";
        default: return nullptr;
    }
}

}  // namespace

std::string quoted_text(std::u32string_view code_points) {
    std::string out;
    out.reserve(code_points.size() + 2);
    out.push_back('"');
    for (char32_t cp : code_points) {
        if (const char* escape = short_escape(cp)) {
            out += escape;
            continue;
        }
        const CharacterRecord& record = character_record(cp);
        // A value from 0x110000 up gets the unassigned record, which has no flags, so it is
        // escaped and does not reach utf8::append.
        if ((record.flags & character_flag::grapheme_extend) || !(record.flags & character_flag::printable))
            append_code_point_escape(out, cp);
        else
            utf8::append(out, cp);
    }
    out.push_back('"');
    return out;
}

}  // namespace scan::db
