#pragma once

// The scan for emoji done the plain way, for the scanner to be compared with:
// a walk from left to right that asks the trie for the longest stored
// sequence at every code point, takes it and goes on after it, and otherwise
// steps one code point. No block test, no stop set, no keycap look-back. It
// reports every emoji, with Stops::selectors_too every variation selector
// that no emoji holds, and ends at the first surrogate, which no stored
// sequence holds.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "database/trie.hpp"
#include "text/emoji_scanner.hpp"
#include "text/kernels/emoji_starts.hpp"
#include "text/kernels/surrogates.hpp"

namespace scan::test {

// The steps of the scan up to and with the surrogate, if any; without the
// final Found::end.
template <class Unit>
std::vector<text::ScanStep> reference_scan(std::span<const Unit> text, text::Stops stops) {
    std::vector<text::ScanStep> steps;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = text[pos];
        if (text::kernels::is_surrogate(cp)) {
            steps.push_back({text::Found::surrogate, 0, pos, pos + 1});
            break;
        }
        if (std::optional<db::TrieMatch> match = db::match_longest_at(text, pos)) {
            steps.push_back({text::Found::emoji, match->id, pos, pos + match->length});
            pos += match->length;
            continue;
        }
        if (stops == text::Stops::selectors_too && is_selector(cp))
            steps.push_back({text::Found::stray_selector, 0, pos, pos + 1});
        ++pos;
    }
    return steps;
}

inline bool same_step(const text::ScanStep& a, const text::ScanStep& b) {
    return a.what == b.what && a.start == b.start && a.end == b.end && (a.what != text::Found::emoji || a.id == b.id);
}

}  // namespace scan::test
