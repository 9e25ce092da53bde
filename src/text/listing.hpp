#pragma once

// Counting and de-duplicating the emoji of a text. Two occurrences are the
// same emoji when their records are the same, that is when their texts are
// identical; a sequence with and without U+FE0F are two different emoji.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "database/emoji_table.hpp"
#include "text/emoji_scanner.hpp"
#include "text/implementation.hpp"

namespace scan::text {

// One bit per record of the emoji table.
class EmojiIdSet {
public:
    // True when the id was not in the set before.
    bool insert(db::EmojiId id);
    std::uint64_t size() const { return size_; }

private:
    static constexpr std::size_t kWordCount = (db::kRecordCount + 63) / 64;
    std::array<std::uint64_t, kWordCount> words_{};
    std::uint64_t size_ = 0;
};

// Where each different emoji first occurs, in order of first appearance.
struct FirstOccurrence {
    std::size_t start;
    std::size_t end;
};

// Each through the chosen implementation (text/implementation.hpp).

// The count, or nothing when the text holds a surrogate. Allocates nothing.
template <CodeUnit Unit>
std::optional<std::uint64_t> count_emoji(std::span<const Unit> text) {
    return operations<Unit>().count_emoji(text);
}

template <CodeUnit Unit>
std::optional<std::uint64_t> count_distinct_emoji(std::span<const Unit> text) {
    return operations<Unit>().count_distinct_emoji(text);
}

// Fills firsts; false when the text holds a surrogate.
template <CodeUnit Unit>
bool distinct_emoji(std::span<const Unit> text, std::vector<FirstOccurrence>& firsts) {
    return operations<Unit>().distinct_emoji(text, firsts);
}

// Every emoji in text order; false when the text holds a surrogate.
template <CodeUnit Unit>
bool all_emoji(std::span<const Unit> text, std::vector<EmojiMatch>& matches) {
    return operations<Unit>().all_emoji(text, matches);
}

// Appends count items; out of line, so that the growth of each vector is
// built once, for the baseline, whichever implementation appends.
void append_items(std::vector<EmojiMatch>& to, const EmojiMatch* items, std::size_t count);
void append_items(std::vector<FirstOccurrence>& to, const FirstOccurrence* items, std::size_t count);

// The listing functions over a text whose code points lie in the range of
// top (common/code_unit.hpp): a text that can hold no emoji holds none, and is not
// scanned. Each tells when the text holds a surrogate, and so is no valid
// argument.

// emoji_list: every emoji in text order; false for a surrogate.
template <CodeUnit Unit>
bool emoji_list(std::span<const Unit> text, std::uint32_t top, std::vector<EmojiMatch>& matches) {
    matches.clear();
    return !may_need_scan(top) || all_emoji(text, matches);
}

// distinct_emoji_list: the first occurrence of each different emoji; false
// for a surrogate.
template <CodeUnit Unit>
bool distinct_emoji_list(std::span<const Unit> text, std::uint32_t top, std::vector<FirstOccurrence>& firsts) {
    firsts.clear();
    return !may_need_scan(top) || distinct_emoji(text, firsts);
}

// emoji_count: of every occurrence, or of the different emoji when unique;
// nothing for a surrogate.
template <CodeUnit Unit>
std::optional<std::uint64_t> emoji_count(std::span<const Unit> text, std::uint32_t top, bool unique) {
    if (!may_need_scan(top)) return 0;
    return unique ? count_distinct_emoji(text) : count_emoji(text);
}

}  // namespace scan::text
