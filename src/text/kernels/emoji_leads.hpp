#pragma once

// The UTF-8 lead bytes of the characters at which the scan stops for an emoji
// (text/kernels/stop_finder.hpp): the first code points and the keycap mark,
// and with Stops::selectors_too the variation selectors.
// A lead byte grows with its code point, so each range of stops has its leads
// in one range of bytes. Every stored sequence holds a stop, so UTF-8 that
// holds none of these bytes holds no emoji (and no selector for the
// rewrites to drop), and needs no decoding to be scanned; only validating.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/code_points.hpp"
#include "database/emoji_starts.hpp"
#include "text/kernels/stop_finder.hpp"

namespace scan::text::kernels {

struct ByteRange {
    std::uint8_t first;
    std::uint8_t last;
};

constexpr std::uint8_t utf8_lead(char32_t cp) {
    if (cp < 0x80) return static_cast<std::uint8_t>(cp);
    if (cp < 0x800) return static_cast<std::uint8_t>(0xC0 | cp >> 6);
    if (cp < 0x10000) return static_cast<std::uint8_t>(0xE0 | cp >> 12);
    return static_cast<std::uint8_t>(0xF0 | cp >> 18);
}

namespace emoji_leads {

inline constexpr std::size_t kMostRanges = db::kLatin1FirstCodePoints.size() + db::kBmpStartRanges.size() + 1;

struct Merged {
    std::array<ByteRange, kMostRanges> ranges{};
    std::size_t count = 0;
};

// The lead ranges of every range of stops, in order, overlapping and
// adjacent ones merged.
constexpr Merged merged() {
    std::array<ByteRange, kMostRanges> all{};
    std::size_t n = 0;
    for (std::uint32_t cp : db::kLatin1FirstCodePoints) all[n++] = {utf8_lead(cp), utf8_lead(cp)};
    for (const db::CodePointRange& range : db::kBmpStartRanges)
        all[n++] = {utf8_lead(range.first), utf8_lead(range.last)};
    all[n++] = {utf8_lead(db::kSupplementaryStartRange.first), utf8_lead(db::kSupplementaryStartRange.last)};
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t k = i; k > 0 && all[k].first < all[k - 1].first; --k) {
            const ByteRange swapped = all[k];
            all[k] = all[k - 1];
            all[k - 1] = swapped;
        }
    Merged out;
    for (std::size_t i = 0; i < n; ++i) {
        if (out.count > 0 && all[i].first <= out.ranges[out.count - 1].last + 1) {
            if (all[i].last > out.ranges[out.count - 1].last) out.ranges[out.count - 1].last = all[i].last;
        } else {
            out.ranges[out.count++] = all[i];
        }
    }
    return out;
}

constexpr std::array<ByteRange, merged().count> exact() {
    std::array<ByteRange, merged().count> ranges{};
    for (std::size_t i = 0; i < ranges.size(); ++i) ranges[i] = merged().ranges[i];
    return ranges;
}

}  // namespace emoji_leads

inline constexpr auto kEmojiLeadRanges = emoji_leads::exact();

namespace emoji_leads {

// With Stops::selectors_too, the variation selectors' lead byte too.
constexpr std::array<bool, 256> table(Stops stops) {
    std::array<bool, 256> leads{};
    for (const ByteRange& range : kEmojiLeadRanges)
        for (unsigned byte = range.first; byte <= range.last; ++byte) leads[byte] = true;
    if (stops == Stops::selectors_too)
        for (unsigned byte = utf8_lead(kTextSelector); byte <= utf8_lead(kEmojiSelector); ++byte) leads[byte] = true;
    return leads;
}

inline constexpr std::array<bool, 256> kEmojiStops = table(Stops::emoji);
inline constexpr std::array<bool, 256> kSelectorStopsToo = table(Stops::selectors_too);

}  // namespace emoji_leads

// Whether byte is the UTF-8 lead byte of a character the scan may stop at.
constexpr bool is_stop_lead(std::uint8_t byte, Stops stops) {
    return stops == Stops::emoji ? emoji_leads::kEmojiStops[byte] : emoji_leads::kSelectorStopsToo[byte];
}

static_assert(is_stop_lead(utf8_lead(kKeycapMark), Stops::emoji), "the keycap mark's lead byte is a stop's");
static_assert(!is_stop_lead(0x7F, Stops::selectors_too) && !is_stop_lead(0x80, Stops::selectors_too),
              "the leads of stops are lead bytes beyond ASCII");

}  // namespace scan::text::kernels
