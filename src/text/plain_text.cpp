#include "text/plain_text.hpp"

#include <cstring>

#include "database/emoji_starts.hpp"

namespace scan::text {
namespace {

bool breaks_plainness(char32_t cp) {
    if (cp < 0x80) return false;
    if (cp == 0xFE0E || cp == 0xFE0F || cp == 0x20E3) return true;
    if (cp >= 0xD800 && cp <= 0xDFFF) return true;  // no UTF-8 form: the conversion must report it
    return db::is_first_code_point(cp);
}

template <class Unit>
bool all_plain(const Unit* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (breaks_plainness(units[i])) return false;
    return true;
}

}  // namespace

bool is_plain_text(const std::uint8_t* units, std::size_t count) {
    return !std::memchr(units, 0xA9, count) && !std::memchr(units, 0xAE, count);
}

bool is_plain_text(const std::uint16_t* units, std::size_t count) { return all_plain(units, count); }

bool is_plain_text(const std::uint32_t* units, std::size_t count) { return all_plain(units, count); }

}  // namespace scan::text
