#pragma once

// NFKC as UAX #15 states it, slowly and plainly, over the same generated
// decomposition and composition tables as the core: full compatibility
// decomposition by recursion, a stable sort of each run of non-starters by
// combining class, then composition of each character with the last starter
// unless a character between them is a starter or of the same or a higher
// class. It checks the core's algorithm (buffering, flushing, the two sorts,
// blocking, Hangul); the data itself is checked by the conformance test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/utf8.hpp"
#include "database/generated/unicode_tables.hpp"
#include "database/unicode_properties.hpp"
#include "support/character_properties.hpp"
#include "support/text_model.hpp"

namespace scan::test {

namespace reference_hangul {
constexpr char32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
constexpr char32_t l_count = 19, v_count = 21, t_count = 28, s_count = 11172;
}  // namespace reference_hangul

inline void decompose_fully(char32_t cp, std::vector<char32_t>& out) {
    namespace h = reference_hangul;
    namespace g = db::generated;
    if (cp >= h::s_base && cp < h::s_base + h::s_count) {
        char32_t index = cp - h::s_base;
        out.push_back(h::l_base + index / (h::v_count * h::t_count));
        out.push_back(h::v_base + index % (h::v_count * h::t_count) / h::t_count);
        if (index % h::t_count) out.push_back(h::t_base + index % h::t_count);
        return;
    }
    std::uint32_t offset = 0;
    if (cp < db::kCodePointLimit) {
        std::size_t block = g::kDecompositionIndex1[cp >> g::kDecompositionShift];
        offset =
            g::kDecompositionIndex2[(block << g::kDecompositionShift) | (cp & ((1u << g::kDecompositionShift) - 1))];
    }
    if (offset == 0) {
        out.push_back(cp);
        return;
    }
    std::uint32_t header = g::kDecompositionData[offset];
    std::uint32_t length = header >> db::decomposition_word::length_shift & db::decomposition_word::length_mask;
    decompose_fully(header & db::decomposition_word::code_point_mask, out);
    for (std::uint32_t i = 1; i < length; ++i) decompose_fully(g::kDecompositionData[offset + i], out);
}

// The primary composite of the pair, or 0.
inline char32_t compose_pair_slowly(char32_t first, char32_t second) {
    namespace h = reference_hangul;
    if (first >= h::l_base && first < h::l_base + h::l_count && second >= h::v_base && second < h::v_base + h::v_count)
        return h::s_base + ((first - h::l_base) * h::v_count + (second - h::v_base)) * h::t_count;
    if (first >= h::s_base && first < h::s_base + h::s_count && (first - h::s_base) % h::t_count == 0 &&
        second > h::t_base && second < h::t_base + h::t_count)
        return first + (second - h::t_base);
    static const std::unordered_map<std::uint64_t, char32_t> composites = [] {
        std::unordered_map<std::uint64_t, char32_t> map;
        for (std::uint32_t i = 0; i < db::generated::kCompositionPairCount; ++i) {
            const db::CompositionPair& pair = db::generated::kCompositionPairs[i];
            map.emplace(std::uint64_t{pair.first} << 32 | pair.second, pair.composite);
        }
        return map;
    }();
    auto found = composites.find(std::uint64_t{first} << 32 | second);
    return found == composites.end() ? 0 : found->second;
}

inline std::string reference_nfkc(std::string_view text) {
    std::vector<char32_t> cps;
    for (char32_t cp : code_points(text)) decompose_fully(cp, cps);
    auto ccc = [](char32_t cp) { return test::canonical_combining_class(cp); };
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t j = i;
        while (j < cps.size() && ccc(cps[j]) != 0) ++j;
        std::stable_sort(cps.begin() + i, cps.begin() + j, [&](char32_t a, char32_t b) { return ccc(a) < ccc(b); });
        i = j + 1;
    }
    std::vector<char32_t> composed;
    std::size_t starter = SIZE_MAX;
    for (char32_t cp : cps) {
        unsigned cc = ccc(cp);
        if (starter != SIZE_MAX) {
            bool blocked = false;
            for (std::size_t k = starter + 1; k < composed.size(); ++k) {
                unsigned between = ccc(composed[k]);
                if (between == 0 || between >= cc) blocked = true;
            }
            if (!blocked) {
                if (char32_t composite = compose_pair_slowly(composed[starter], cp)) {
                    composed[starter] = composite;
                    continue;
                }
            }
        }
        if (cc == 0) starter = composed.size();
        composed.push_back(cp);
    }
    std::string out;
    for (char32_t cp : composed) utf8::append(out, cp);
    return out;
}

}  // namespace scan::test
