// The UTF-8 kernels (text/kernels/utf8_decode.hpp) on the portable block and
// on the native one, against a plain decoder written from the definition of
// UTF-8: each valid and invalid sequence that matters (the edges of every
// length, overlong forms, surrogates, beyond U+10FFFF, stray continuations,
// cut sequences, leads without their continuations) at every position of
// texts shorter than, as long as and longer than two blocks, on backgrounds
// of ASCII and of wider characters; the decode into the narrowest form too.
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

// The sequences placed into the texts: valid ones at the edges of every
// length and of the surrogates, then every class of fault.
struct Sequence {
    Bytes bytes;
    const char* fault;  // nullptr for a valid sequence
};

const std::vector<Sequence> kSequences = {
    {{0x41}, nullptr},
    {{0xC2, 0x80}, nullptr},
    {{0xC2, 0xA9}, nullptr},
    {{0xDF, 0xBF}, nullptr},
    {{0xE0, 0xA0, 0x80}, nullptr},
    {{0xE2, 0x83, 0xA3}, nullptr},
    {{0xED, 0x9F, 0xBF}, nullptr},
    {{0xEE, 0x80, 0x80}, nullptr},
    {{0xEF, 0xB8, 0x8F}, nullptr},
    {{0xEF, 0xBF, 0xBF}, nullptr},
    {{0xF0, 0x90, 0x80, 0x80}, nullptr},
    {{0xF0, 0x9F, 0x98, 0x80}, nullptr},
    {{0xF4, 0x8F, 0xBF, 0xBF}, nullptr},
    {{0x80}, "a stray continuation byte"},
    {{0xBF}, "a stray continuation byte"},
    {{0xC0, 0x80}, "an overlong two-byte form"},
    {{0xC1, 0xBF}, "an overlong two-byte form"},
    {{0xE0, 0x80, 0x80}, "an overlong three-byte form"},
    {{0xE0, 0x9F, 0xBF}, "an overlong three-byte form"},
    {{0xF0, 0x80, 0x80, 0x80}, "an overlong four-byte form"},
    {{0xF0, 0x8F, 0xBF, 0xBF}, "an overlong four-byte form"},
    {{0xED, 0xA0, 0x80}, "a surrogate"},
    {{0xED, 0xBF, 0xBF}, "a surrogate"},
    {{0xF4, 0x90, 0x80, 0x80}, "beyond U+10FFFF"},
    {{0xF5, 0x80, 0x80, 0x80}, "beyond U+10FFFF"},
    {{0xF8, 0x88, 0x80, 0x80}, "no lead byte"},
    {{0xFF}, "no lead byte"},
    {{0xC2}, "a cut sequence"},
    {{0xE2, 0x83}, "a cut sequence"},
    {{0xF0, 0x9F, 0x98}, "a cut sequence"},
    {{0xC2, 0x41}, "a lead without its continuation"},
    {{0xE2, 0x41, 0xA3}, "a lead without its continuation"},
    {{0xE2, 0x83, 0x41}, "a lead without its continuation"},
    {{0xF0, 0x41, 0x98, 0x80}, "a lead without its continuation"},
    {{0xF0, 0x9F, 0x41, 0x80}, "a lead without its continuation"},
    {{0xF0, 0x9F, 0x98, 0x41}, "a lead without its continuation"},
};

template <class Block>
void check_on(const char* block, const Bytes& text, const std::string& where) {
    const unsigned char* at = text.data();
    const std::size_t size = text.size();
    scan::test::check(kernels::ascii_prefix<Block>(at, size) == plain_ascii_prefix(text),
                      where + ": ascii_prefix on the " + block + " block");
    scan::test::check(kernels::ascii_suffix_start<Block>(at, size) == plain_ascii_suffix_start(text),
                      where + ": ascii_suffix_start on the " + block + " block");
    for (Stops stops : {Stops::emoji, Stops::selectors_too}) {
        auto stop = [stops](unsigned char b) { return kernels::is_stop_lead(b, stops); };
        const std::size_t until = plain_valid_until(text, stops);
        scan::test::check(kernels::valid_until<Block>(at, size, stop) == until,
                          where + ": valid_until on the " + block + " block");
        // The continuations passed: the bytes before the stop less its code points.
        if (until != kernels::kInvalidUtf8) {
            std::size_t continuations = 1;  // added to, not set
            kernels::valid_until<Block>(at, size, stop, &continuations);
            const auto before = plain_decode(Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(until)));
            scan::test::check(before && continuations == 1 + until - before->size(),
                              where + ": the continuations valid_until passes on the " + block + " block");
        }
    }
    const auto plain = plain_decode(text);
    std::uint32_t plain_largest = 0;
    std::size_t narrowest = 1;
    if (plain)
        for (std::uint32_t cp : *plain) {
            plain_largest = cp >= 0x80 && cp > plain_largest ? cp : plain_largest;
            narrowest = cp > 0xFFFF ? 4 : cp > 0xFF && narrowest < 2 ? 2 : narrowest;
        }
    // With the ASCII prefix known and without.
    for (std::size_t ascii : {std::size_t{0}, plain_ascii_prefix(text)}) {
        std::vector<std::uint8_t> latin1(size);
        std::vector<std::uint16_t> ucs2(size);
        std::vector<std::uint32_t> ucs4(size);
        const std::optional<kernels::NarrowestUnits> decoded =
            kernels::decode_utf8_narrowest<Block>(at, size, ascii, {latin1.data(), ucs2.data(), ucs4.data()});
        bool same = decoded.has_value() == plain.has_value();
        if (same && plain) {
            std::vector<std::uint32_t> units;
            for (std::size_t i = 0; i < decoded->count; ++i)
                units.push_back(decoded->width == 1 ? latin1[i] : decoded->width == 2 ? ucs2[i] : ucs4[i]);
            same = units == *plain && decoded->width == narrowest && decoded->largest == plain_largest;
        }
        scan::test::check(same, where + ": decode_utf8_narrowest after " + std::to_string(ascii) +
                                    " ASCII bytes on the " + block + " block");
    }
}

void check_kernels() {
    const Bytes wide = {0xD0, 0x96};  // a two-byte background character
    for (const auto& [sequence, fault] : kSequences) {
        scan::test::check(plain_decode(sequence).has_value() == (fault == nullptr),
                          std::string("the table's sequence of ") + (fault ? fault : "a valid one"));
        for (bool ascii_background : {true, false})
            for (std::size_t length : {0, 1, 7, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65}) {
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
                    std::snprintf(where, sizeof where, "sequence %02X (%zu bytes, %s) at %zu of %zu on %s", sequence[0],
                                  sequence.size(), fault ? fault : "valid", position, length,
                                  ascii_background ? "ASCII" : "U+0416");
                    check_on<ScalarBlock>(ScalarBlock::kName, text, where);
                    check_on<NativeBlock>(NativeBlock::kName, text, where);
                }
            }
    }
    // Two sequences, so that an ASCII run sits between wider characters.
    for (const Sequence& first_sequence : kSequences)
        for (const Sequence& second_sequence : kSequences)
            for (std::size_t gap : {0, 3, 16, 20}) {
                const Bytes &first = first_sequence.bytes, &second = second_sequence.bytes;
                Bytes text = first;
                for (std::size_t i = 0; i < gap; ++i) text.push_back('x');
                text.insert(text.end(), second.begin(), second.end());
                append(text, {0x21});
                char where[160];
                std::snprintf(where, sizeof where, "sequences %02X and %02X, %zu apart", first[0], second[0], gap);
                check_on<ScalarBlock>(ScalarBlock::kName, text, where);
                check_on<NativeBlock>(NativeBlock::kName, text, where);
            }
    // A text that widens twice, each time with ASCII and wider units written
    // before, and that then meets a fault or not.
    for (std::size_t gap : {1, 15, 17, 40})
        for (const Sequence& last : kSequences) {
            Bytes text(gap, 'y');
            append(text, {0xC3, 0xA9});  // U+00E9
            text.insert(text.end(), gap, 'y');
            append(text, {0xE2, 0x82, 0xAC});  // U+20AC
            text.insert(text.end(), gap, 'y');
            append(text, {0xF0, 0x9F, 0x98, 0x80});
            text.insert(text.end(), last.bytes.begin(), last.bytes.end());
            text.insert(text.end(), gap, 'y');
            const std::string where = "U+00E9, U+20AC and U+1F600 " + std::to_string(gap) + " apart, then " +
                                      (last.fault ? last.fault : "a valid sequence");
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
