#pragma once

// The hash and the slot arithmetic of the name map, a hash-and-displace
// perfect hash built by generator/name_map.py, which computes the same numbers
// bit for bit.
//
// The key's 64-bit hash is FNV-1a over its bytes, started from the offset
// basis xor the map's seed, then mixed by the murmur3 finaliser. Disjoint bit
// fields of it give the bucket (bits 42 and up), f1 (bits 0-20) and f2 (bits
// 21-41); with the bucket's displacement pair (d0, d1) the slot is
// (f1 + d0 * f2 + d1) mod N, N the prime number of slots.

#include <cstdint>
#include <string_view>

#include "database/name_layout.hpp"

namespace scan::db {

constexpr std::uint64_t name_hash(std::string_view key, std::uint64_t seed) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ seed;
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

inline constexpr unsigned kNameHashFieldBits = 21;
inline constexpr std::uint64_t kNameHashFieldMask = (std::uint64_t{1} << kNameHashFieldBits) - 1;

constexpr std::uint32_t name_bucket(std::uint64_t h, std::uint32_t bucket_count) {
    return static_cast<std::uint32_t>((h >> (2 * kNameHashFieldBits)) % bucket_count);
}

// slot_count is at least 2 and below 2^16, so nothing here overflows.
constexpr std::uint32_t name_slot(std::uint64_t h, NameMapDisplacement d, std::uint32_t slot_count) {
    std::uint64_t f1 = (h & kNameHashFieldMask) % slot_count;
    std::uint64_t f2 = 1 + ((h >> kNameHashFieldBits) & kNameHashFieldMask) % (slot_count - 1);
    return static_cast<std::uint32_t>((f1 + d.d0 * f2 + d.d1) % slot_count);
}

}  // namespace scan::db
