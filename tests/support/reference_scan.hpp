#pragma once

// The scan for emoji done the plain way, for the scanner to be compared with:
// a walk from left to right that looks up the longest stored sequence at
// every code point in the hash map of the records' texts (database_model.hpp),
// never in the trie, takes it and goes on after it, and otherwise steps one
// code point. No block test, no stop set, no keycap look-back. It reports
// every emoji, with Stops::selectors_too every variation selector that no
// emoji holds, and ends at the first surrogate, which no stored sequence
// holds.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.hpp"
#include "support/database_model.hpp"
#include "text/emoji_scanner.hpp"
#include "text/kernels/stop_finder.hpp"
#include "text/kernels/surrogates.hpp"

namespace scan::test {

// The record of the longest stored sequence that starts at pos, and its
// length in code points: the text grows a code point at a time while it is
// the prefix of some record's text.
template <class Unit>
std::optional<std::pair<db::EmojiId, std::size_t>> longest_record_at(std::span<const Unit> text, std::size_t pos) {
    const RecordTexts& records = record_texts();
    std::optional<std::pair<db::EmojiId, std::size_t>> longest;
    std::string utf8;
    for (std::size_t end = pos; end < text.size() && !text::kernels::is_surrogate(text[end]); ++end) {
        utf8::append(utf8, static_cast<char32_t>(text[end]));
        if (!records.prefixes.contains(utf8)) break;
        if (auto found = records.id_of_text.find(utf8); found != records.id_of_text.end())
            longest = std::pair(found->second, end + 1 - pos);
    }
    return longest;
}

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
        if (std::optional<std::pair<db::EmojiId, std::size_t>> match = longest_record_at(text, pos)) {
            steps.push_back({text::Found::emoji, match->first, pos, pos + match->second});
            pos += match->second;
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
