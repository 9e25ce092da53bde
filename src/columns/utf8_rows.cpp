#include "columns/utf8_rows.hpp"

#include <optional>

#include "text/kernels/convert_units.hpp"
#include "text/kernels/emoji_leads.hpp"
#include "text/kernels/utf8_decode.hpp"
#include "text/simd/block.hpp"

namespace scan::columns {
namespace {

using Block = text::simd::NativeBlock;
namespace utf8_sequences = text::kernels::utf8_sequences;

}  // namespace

// Inline in both callers: it is most of a decode.
SCAN_ALWAYS_INLINE bool RowDecoder::decode_part(const unsigned char* at, std::size_t size, std::size_t ascii,
                                                RowText& out) {
    // Checked and decoded in one pass, into the narrowest form.
    if (latin1_.size() < size) {
        latin1_.resize(size);
        ucs2_.resize(size);
        ucs4_.resize(size);
    }
    const std::optional<text::kernels::NarrowestUnits> decoded =
        text::kernels::decode_utf8_narrowest<Block>(at, size, ascii, {latin1_.data(), ucs2_.data(), ucs4_.data()});
    if (!decoded) return false;
    out.top = range_top(decoded->largest);
    const std::size_t count = decoded->count;
    switch (decoded->width) {
        case 1: out.units = AnyUnits(std::span<const std::uint8_t>(latin1_.data(), count)); break;
        case 2: out.units = AnyUnits(std::span<const std::uint16_t>(ucs2_.data(), count)); break;
        default: out.units = AnyUnits(std::span<const std::uint32_t>(ucs4_.data(), count)); break;
    }
    return true;
}

bool RowDecoder::decode_between_ascii(std::string_view bytes, RowText& out, text::Stops stops) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    out.skipped = 0;
    out.skipped_bytes = 0;
    out.tail = 0;
    // The first stop, or a character before it: at a byte that leads one,
    // the code point tells for a three-byte lead, which leads many that are
    // no stop (curly quotes, dashes, kana); a two- or four-byte lead in chat
    // text nearly always leads one (the copyright sign, the emoji). Without a
    // stop, the row holds nothing the scan sees: it is read as an empty middle
    // with the whole row after it, once known valid. The bytes before the
    // stop are valid, whole sequences: their code points are the bytes less
    // the continuations passed.
    std::size_t first = 0, continuations = 0;
    for (;;) {
        const std::size_t lead = text::kernels::valid_until<Block>(
            at + first, size - first, [stops](unsigned char byte) { return text::kernels::is_stop_lead(byte, stops); },
            &continuations);
        if (lead == text::kernels::kInvalidUtf8) return false;
        if (lead == size - first) {
            out.units = AnyUnits(std::span<const std::uint8_t>(at, 0));
            out.top = 0x7F;
            out.tail = size;
            return true;
        }
        first += lead;
        if ((at[first] & 0xF0) != 0xE0) break;
        std::size_t length = 0;
        const std::uint32_t cp = utf8_sequences::checked_code_point(at, first, size, length);
        if (cp == utf8_sequences::kInvalid) return false;
        if (text::is_stop(cp, stops)) break;
        first += length;
        continuations += length - 1;
    }
    const std::size_t end = text::kernels::ascii_suffix_start<Block>(at, size);
    out.tail = size - end;
    size = end;
    // Two code points back from the first stop, in bytes known valid.
    std::size_t start = first, back = 0;
    for (; back < 2 && start > 0; ++back)
        while (start > 0 && utf8_sequences::continuation(at[--start])) {}
    out.skipped_bytes = start;
    out.skipped = first - continuations - back;
    // The stop's lead lies beyond ASCII, so the ASCII run from start ends by it.
    std::size_t ascii = start;
    while (at[ascii] < 0x80) ++ascii;
    return decode_part(at + start, size - start, ascii - start, out);
}

bool RowDecoder::decode_beyond_ascii(std::string_view bytes, std::size_t ascii, RowText& out) {
    out.skipped = 0;
    out.skipped_bytes = 0;
    out.tail = 0;
    return decode_part(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ascii, out);
}

template <CodeUnit Unit>
void append_utf8(std::span<const Unit> units, std::uint32_t top, std::string& out) {
    if (top == 0x7F) {
        if constexpr (sizeof(Unit) == 1) {
            out.append(reinterpret_cast<const char*>(units.data()), units.size());
        } else {
            const std::size_t at = out.size();
            out.resize(at + units.size());
            char* to = out.data() + at;
            for (std::size_t i = 0; i < units.size(); ++i) to[i] = static_cast<char>(units[i]);
        }
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + 4 * units.size());
    char* to = out.data() + at;
    char* const start = to;
    for (const Unit unit : units) {
        const std::uint32_t cp = unit;
        if (cp < 0x80) {
            *to++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *to++ = static_cast<char>(0xC0 | cp >> 6);
            *to++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *to++ = static_cast<char>(0xE0 | cp >> 12);
            *to++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *to++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *to++ = static_cast<char>(0xF0 | cp >> 18);
            *to++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            *to++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *to++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(at + static_cast<std::size_t>(to - start));
}

#define SCAN_INSTANTIATE(Unit) template void append_utf8(std::span<const Unit>, std::uint32_t, std::string&);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

void append_utf8(const AnyUnits& units, std::uint32_t top, std::string& out) {
    units.visit([&](auto span) { append_utf8(span, top, out); });
}

}  // namespace scan::columns
