// The UTF-8 kernels (text/kernels/utf8_decode.hpp) on the portable block and
// on the native one, against a plain decoder written from the definition of
// UTF-8: each valid and invalid sequence that matters (the edges of every
// length, overlong forms, surrogates, beyond U+10FFFF, stray continuations,
// cut sequences) at every position of texts shorter than, as long as and
// longer than two blocks, on backgrounds of ASCII and of wider characters.
// And the lead bytes of the scan's stops (text/kernels/emoji_leads.hpp):
// every code point the scan stops at has its lead byte among them.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "text/kernels/emoji_leads.hpp"
#include "text/kernels/stop_finder.hpp"
#include "text/kernels/utf8_decode.hpp"
#include "text/simd/block.hpp"

#include "support/check.hpp"

namespace {

using scan::text::Stops;
using scan::text::simd::NativeBlock;
using scan::text::simd::ScalarBlock;
namespace kernels = scan::text::kernels;
using Bytes = std::vector<unsigned char>;

// The plain decoder: the code points, or nothing for invalid UTF-8.
std::optional<std::vector<std::uint32_t>> plain_decode(const Bytes& bytes) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned lead = bytes[i];
        std::size_t length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC0 && lead < 0xE0)
            length = 2;
        else if (lead >= 0xE0 && lead < 0xF0)
            length = 3;
        else if (lead >= 0xF0 && lead < 0xF8)
            length = 4;
        if (length == 0 || i + length > bytes.size()) return std::nullopt;
        std::uint32_t cp = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (bytes[i + k] & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += length;
    }
    return out;
}

std::size_t plain_ascii_prefix(const Bytes& bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] < 0x80) ++i;
    return i;
}

std::size_t plain_ascii_suffix_start(const Bytes& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] < 0x80) --end;
    return end;
}

// valid_until's definition: sequence by sequence, the first that begins with
// a stop's lead; size when there is none and all is valid, or kInvalidUtf8.
std::size_t plain_valid_until(const Bytes& bytes, Stops stops) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (kernels::is_stop_lead(bytes[i], stops)) return i;
        std::size_t length = 1;
        while (length <= 4 && i + length <= bytes.size()) {
            if (plain_decode(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(i + length))))
                break;
            ++length;
        }
        if (length > 4 || i + length > bytes.size()) return kernels::kInvalidUtf8;
        i += length;
    }
    return bytes.size();
}

void append(Bytes& to, std::initializer_list<unsigned> bytes) {
    for (unsigned byte : bytes) to.push_back(static_cast<unsigned char>(byte));
}

// The sequences placed into the texts.
const std::vector<Bytes> kSequences = {
    {0x41},
    {0xC2, 0x80},
    {0xC2, 0xA9},
    {0xDF, 0xBF},
    {0xE0, 0xA0, 0x80},
    {0xE2, 0x83, 0xA3},
    {0xED, 0x9F, 0xBF},
    {0xEE, 0x80, 0x80},
    {0xEF, 0xB8, 0x8F},
    {0xEF, 0xBF, 0xBF},
    {0xF0, 0x90, 0x80, 0x80},
    {0xF0, 0x9F, 0x98, 0x80},
    {0xF4, 0x8F, 0xBF, 0xBF},
    // invalid
    {0x80},
    {0xBF},
    {0xC0, 0x80},
    {0xC1, 0xBF},
    {0xC2},
    {0xC2, 0x41},
    {0xE0, 0x80, 0x80},
    {0xE0, 0x9F, 0xBF},
    {0xED, 0xA0, 0x80},
    {0xED, 0xBF, 0xBF},
    {0xE2, 0x83},
    {0xF0, 0x80, 0x80, 0x80},
    {0xF0, 0x8F, 0xBF, 0xBF},
    {0xF4, 0x90, 0x80, 0x80},
    {0xF5, 0x80, 0x80, 0x80},
    {0xF8, 0x88, 0x80, 0x80},
    {0xFF},
    {0xF0, 0x9F, 0x98},
};

template <class Block>
void check_on(const char* block, const Bytes& text, const std::string& where) {
    const unsigned char* at = text.data();
    const std::size_t size = text.size();
    scan::test::check(kernels::ascii_prefix<Block>(at, size) == plain_ascii_prefix(text),
                      where + ": ascii_prefix on the " + block + " block");
    scan::test::check(kernels::ascii_suffix_start<Block>(at, size) == plain_ascii_suffix_start(text),
                      where + ": ascii_suffix_start on the " + block + " block");
    for (Stops stops : {Stops::emoji, Stops::selectors_too})
        scan::test::check(kernels::valid_until<Block>(
                              at, size, [stops](unsigned char b) { return kernels::is_stop_lead(b, stops); }) ==
                              plain_valid_until(text, stops),
                          where + ": valid_until on the " + block + " block");
    std::vector<std::uint32_t> out(size);
    std::uint32_t largest = 1234;
    const std::optional<std::size_t> count = kernels::decode_utf8<Block>(at, size, out.data(), largest);
    const auto plain = plain_decode(text);
    bool same = count.has_value() == plain.has_value();
    if (same && plain) {
        out.resize(*count);
        std::uint32_t plain_largest = 0;
        for (std::uint32_t cp : *plain) plain_largest = cp >= 0x80 && cp > plain_largest ? cp : plain_largest;
        same = out == *plain && largest == plain_largest;
    }
    scan::test::check(same, where + ": decode_utf8 on the " + block + " block");
}

void check_kernels() {
    const Bytes wide = {0xD0, 0x96};  // a two-byte background character
    for (const Bytes& sequence : kSequences)
        for (bool ascii_background : {true, false})
            for (std::size_t length : {0, 1, 7, 15, 16, 17, 31, 32, 33, 40}) {
                for (std::size_t position = 0; position <= length; ++position) {
                    Bytes text;
                    for (std::size_t i = 0; i < length; ++i) {
                        if (i == position) text.insert(text.end(), sequence.begin(), sequence.end());
                        if (ascii_background)
                            text.push_back(static_cast<unsigned char>('a' + i % 26));
                        else
                            text.insert(text.end(), wide.begin(), wide.end());
                    }
                    if (position == length) text.insert(text.end(), sequence.begin(), sequence.end());
                    char where[160];
                    std::snprintf(where, sizeof where, "sequence %02X (%zu bytes) at %zu of %zu on %s", sequence[0],
                                  sequence.size(), position, length, ascii_background ? "ASCII" : "U+0416");
                    check_on<ScalarBlock>(ScalarBlock::kName, text, where);
                    check_on<NativeBlock>(NativeBlock::kName, text, where);
                }
            }
    // Two sequences, so that an ASCII run sits between wider characters.
    for (const Bytes& first : kSequences)
        for (const Bytes& second : kSequences)
            for (std::size_t gap : {0, 3, 16, 20}) {
                Bytes text = first;
                for (std::size_t i = 0; i < gap; ++i) text.push_back('x');
                text.insert(text.end(), second.begin(), second.end());
                append(text, {0x21});
                char where[160];
                std::snprintf(where, sizeof where, "sequences %02X and %02X, %zu apart", first[0], second[0], gap);
                check_on<ScalarBlock>(ScalarBlock::kName, text, where);
                check_on<NativeBlock>(NativeBlock::kName, text, where);
            }
}

// Every code point that UTF-8 can hold and the scan stops at has a stop's lead byte.
void check_stop_leads() {
    for (Stops stops : {Stops::emoji, Stops::selectors_too}) {
        std::size_t stopped = 0;
        for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            if (!scan::text::is_stop(cp, stops)) continue;
            ++stopped;
            if (!kernels::is_stop_lead(kernels::utf8_lead(cp), stops)) {
                char what[120];
                std::snprintf(what, sizeof what, "U+%04X is a stop but its lead byte %02X is not a stop's lead",
                              unsigned(cp), unsigned(kernels::utf8_lead(cp)));
                scan::test::check(false, what);
            }
        }
        scan::test::check(stopped > 1000, "the scan stops at the emoji's characters");
    }
    // Most scripts' lead bytes are not a stop's: their rows need no decoding.
    for (unsigned lead : {0xC3u, 0xD0u, 0xD8u, 0xE4u, 0xEAu})
        scan::test::check(!kernels::is_stop_lead(static_cast<std::uint8_t>(lead), Stops::selectors_too),
                          "a lead byte of letters is not a stop's");
}

}  // namespace

int main() {
    std::printf("native block: %s\n", NativeBlock::kName);
    check_kernels();
    check_stop_leads();
    return scan::test::finish("the UTF-8 kernels agree with their definitions on both blocks");
}
