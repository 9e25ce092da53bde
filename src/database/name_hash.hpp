#pragma once

// The hash and the slot arithmetic of the name map, a hash-and-displace
// perfect hash built by generator/name_map.py, which computes the same numbers
// bit for bit.
//
// The key's 64-bit hash takes its bytes eight at a time, as little-endian
// words with the last one padded with zero bytes: each word is xored into a
// state started from the map's seed xor the key length times a multiplier,
// and the state is multiplied and folded; the murmur3 finaliser mixes the
// end. A word a step keeps a lookup of a typical name to a few steps. Disjoint bit
// fields of it give f1 (the low kNameHashFieldBits), f2 (as many above them)
// and the bucket (the bits above both); with the bucket's displacement pair
// (d0, d1) the slot is (f1 + d0 * f2 + d1) mod N, N the prime number of slots.
// The generator chooses the multiplier and the field width.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "database/generated/name_map.hpp"
#include "database/name_layout.hpp"

namespace scan::db {

using generated::kNameHashMultiplier;

// Eight bytes from at as a little-endian word: one load where the machine is
// little-endian.
inline std::uint64_t little_endian_word(const char* at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    } else {
        std::uint64_t word = 0;
        for (unsigned i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
        return word;
    }
}

// The last count (1 to 7) bytes of a key, padded with zero bytes.
inline std::uint64_t little_endian_tail(const char* at, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    return word;
}

inline std::uint64_t name_hash(std::string_view key, std::uint64_t seed) {
    std::uint64_t h = seed ^ (key.size() * kNameHashMultiplier);
    std::size_t pos = 0;
    for (; pos + 8 <= key.size(); pos += 8) {
        h = (h ^ little_endian_word(key.data() + pos)) * kNameHashMultiplier;
        h ^= h >> 32;
    }
    if (std::size_t rest = key.size() - pos) {
        // A key of eight bytes or more reads its tail as the top of its last eight.
        std::uint64_t tail = key.size() >= 8 ? little_endian_word(key.data() + key.size() - 8) >> (8 * (8 - rest))
                                             : little_endian_tail(key.data() + pos, rest);
        h = (h ^ tail) * kNameHashMultiplier;
        h ^= h >> 32;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

using generated::kNameHashFieldBits;
inline constexpr std::uint64_t kNameHashFieldMask = (std::uint64_t{1} << kNameHashFieldBits) - 1;

inline std::uint32_t name_bucket(std::uint64_t h, std::uint32_t bucket_count) {
    return static_cast<std::uint32_t>((h >> (2 * kNameHashFieldBits)) % bucket_count);
}

// slot_count is at least 2 and below 2^16, so nothing here overflows.
inline std::uint32_t name_slot(std::uint64_t h, NameMapDisplacement d, std::uint32_t slot_count) {
    std::uint64_t f1 = (h & kNameHashFieldMask) % slot_count;
    std::uint64_t f2 = 1 + ((h >> kNameHashFieldBits) & kNameHashFieldMask) % (slot_count - 1);
    return static_cast<std::uint32_t>((f1 + d.d0 * f2 + d.d1) % slot_count);
}

}  // namespace scan::db
