#include "text/demojize.hpp"

#include <algorithm>
#include <cstring>

#include "common/debug_check.hpp"
#include "common/utf8.hpp"
#include "database/name_tables.hpp"

namespace scan::text {

NameInserter::NameInserter(db::Language language, std::u32string opening, std::u32string closing)
    : language_(language), opening_(std::move(opening)), closing_(std::move(closing)) {
    delimiters_.length = opening_.size() + closing_.size();
    for (char32_t cp : opening_) delimiters_.top = std::max(delimiters_.top, range_top(cp));
    for (char32_t cp : closing_) delimiters_.top = std::max(delimiters_.top, range_top(cp));
}

std::string_view NameInserter::inner_name(db::EmojiId id) const {
    std::optional<std::string_view> stored = db::emoji_name(id, language_);
    if (!stored) return {};
    SCAN_DCHECK(stored->size() >= 3 && stored->front() == ':' && stored->back() == ':', "stored name without its colons");
    return stored->substr(1, stored->size() - 2);
}

namespace {

// Names are nearly all ASCII: eight bytes a test.
bool is_ascii(std::string_view text) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
    }
    for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
    return (any & 0x8080808080808080u) == 0;
}

}  // namespace

Insertion NameInserter::measure_utf8(std::string_view utf8) {
    if (is_ascii(utf8)) return Insertion{utf8.size(), 0x7F};
    Insertion measured;
    for (std::size_t pos = 0; pos < utf8.size(); ++measured.length) {
        auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        utf8::Decoded d = utf8::decode(utf8, pos);
        SCAN_DCHECK(d.length != 0, "stored name ends inside a character");
        measured.top = std::max(measured.top, range_top(d.code_point));
        pos += d.length;
    }
    return measured;
}

template <CodeUnit Out>
Out* NameInserter::write_utf8(std::string_view utf8, Out* out) {
    if (is_ascii(utf8)) {
        copy_units(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(), out);
        return out + utf8.size();
    }
    for (std::size_t pos = 0; pos < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            *out++ = lead;
            ++pos;
            continue;
        }
        utf8::Decoded d = utf8::decode(utf8, pos);
        *out++ = static_cast<Out>(d.code_point);
        pos += d.length;
    }
    return out;
}

template std::uint8_t* NameInserter::write_utf8(std::string_view, std::uint8_t*);
template std::uint16_t* NameInserter::write_utf8(std::string_view, std::uint16_t*);
template std::uint32_t* NameInserter::write_utf8(std::string_view, std::uint32_t*);

}  // namespace scan::text
