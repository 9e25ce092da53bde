#include "columns/utf8_rows.hpp"

#include <bit>
#include <cstring>
#include <optional>

#include "text/kernels/convert_units.hpp"
#include "text/simd/block.hpp"

namespace scan::columns {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether eight bytes are all ASCII.
inline bool ascii8(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return (word & kHighBits) == 0;
}

// The index of the first byte that is not ASCII, or size: eight bytes a step,
// and the first high bit of the step that has one.
std::size_t ascii_prefix(const unsigned char* at, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, at + i, 8);
        word &= kHighBits;
        if (word) {
            const int bit =
                std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
            return i + static_cast<std::size_t>(bit / 8);
        }
    }
    for (; i < size; ++i)
        if (at[i] >= 0x80) break;
    return i;
}

// The index after the last byte that is not ASCII, or 0: eight bytes a step from the end.
std::size_t ascii_suffix_start(const unsigned char* at, std::size_t size) {
    std::size_t end = size;
    for (; end >= 8; end -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at + end - 8, 8);
        word &= kHighBits;
        if (word) {
            // The byte at the highest address: the most significant of a
            // little-endian word, the least significant of a big-endian one.
            const std::size_t byte = std::endian::native == std::endian::little
                                         ? static_cast<std::size_t>(63 - std::countl_zero(word)) / 8
                                         : 7 - static_cast<std::size_t>(std::countr_zero(word)) / 8;
            return end - 8 + byte + 1;
        }
    }
    for (; end > 0; --end)
        if (at[end - 1] >= 0x80) break;
    return end;
}

// Decodes and validates UTF-8 into out, which has room for size units (a
// code point is at least a byte); the count of code points, or nothing for
// invalid UTF-8. largest is the largest code point.
std::optional<std::size_t> decode_utf8(const unsigned char* at, std::size_t size, std::uint32_t* out,
                                       std::uint32_t& largest) {
    std::uint32_t* const start = out;
    std::uint32_t top = 0;
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size && ascii8(at + i)) {
            for (std::size_t k = 0; k < 8; ++k) out[k] = at[i + k];
            out += 8;
            i += 8;
            continue;
        }
        const std::uint32_t lead = at[i];
        std::uint32_t cp;
        if (lead < 0x80) {
            cp = lead;
            i += 1;
        } else if (lead < 0xC2) {
            return std::nullopt;  // a continuation byte, or an overlong two-byte lead
        } else if (lead < 0xE0) {
            if (i + 1 >= size || (at[i + 1] & 0xC0) != 0x80) return std::nullopt;
            cp = (lead & 0x1F) << 6 | (at[i + 1] & 0x3F);
            i += 2;
        } else if (lead < 0xF0) {
            if (i + 2 >= size || (at[i + 1] & 0xC0) != 0x80 || (at[i + 2] & 0xC0) != 0x80) return std::nullopt;
            cp = (lead & 0x0F) << 12 | (at[i + 1] & 0x3Fu) << 6 | (at[i + 2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
            i += 3;
        } else if (lead < 0xF5) {
            if (i + 3 >= size || (at[i + 1] & 0xC0) != 0x80 || (at[i + 2] & 0xC0) != 0x80 || (at[i + 3] & 0xC0) != 0x80)
                return std::nullopt;
            cp = (lead & 0x07) << 18 | (at[i + 1] & 0x3Fu) << 12 | (at[i + 2] & 0x3Fu) << 6 | (at[i + 3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) return std::nullopt;
            i += 4;
        } else {
            return std::nullopt;
        }
        top = cp > top ? cp : top;
        *out++ = cp;
    }
    largest = top;
    return static_cast<std::size_t>(out - start);
}

template <text::CodeUnit Unit>
text::AnyUnits narrowed(const std::uint32_t* from, std::size_t count, std::vector<Unit>& buffer) {
    if (buffer.size() < count) buffer.resize(count);
    text::kernels::copy_units<text::simd::NativeBlock>(from, count, buffer.data());
    return text::AnyUnits(std::span<const Unit>(buffer.data(), count));
}

}  // namespace

bool RowDecoder::decode(std::string_view bytes, RowText& out, bool between_ascii) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    std::size_t ascii = ascii_prefix(at, size);
    out.skipped = 0;
    out.tail = 0;
    if (ascii == size) {
        out.units = text::AnyUnits(std::span<const std::uint8_t>(at, size));
        out.top = 0x7F;
        return true;
    }
    if (between_ascii) {
        const std::size_t end = ascii_suffix_start(at, size);
        out.tail = size - end;
        size = end;
        if (ascii > 1) {
            out.skipped = ascii - 1;
            at += out.skipped;
            size -= out.skipped;
            ascii = 1;
        }
    }
    if (ucs4_.size() < size) ucs4_.resize(size);
    text::kernels::copy_units<text::simd::NativeBlock>(at, ascii, ucs4_.data());
    std::uint32_t largest = 0;
    std::optional<std::size_t> rest = decode_utf8(at + ascii, size - ascii, ucs4_.data() + ascii, largest);
    if (!rest) return false;
    const std::size_t count = ascii + *rest;
    out.top = text::range_top(largest);
    // The interpreter keeps a str in the narrowest form, and so do the rows.
    if (largest <= 0xFF)
        out.units = narrowed(ucs4_.data(), count, latin1_);
    else if (largest <= 0xFFFF)
        out.units = narrowed(ucs4_.data(), count, ucs2_);
    else
        out.units = text::AnyUnits(std::span<const std::uint32_t>(ucs4_.data(), count));
    return true;
}

template <text::CodeUnit Unit>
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

template void append_utf8(std::span<const std::uint8_t>, std::uint32_t, std::string&);
template void append_utf8(std::span<const std::uint16_t>, std::uint32_t, std::string&);
template void append_utf8(std::span<const std::uint32_t>, std::uint32_t, std::string&);

void append_utf8(const text::AnyUnits& units, std::uint32_t top, std::string& out) {
    units.visit([&](auto span) { append_utf8(span, top, out); });
}

}  // namespace scan::columns
