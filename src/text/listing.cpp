#include "text/listing.hpp"

#include "common/debug_check.hpp"
#include "text/emoji_scanner.hpp"

namespace scan::text {

bool EmojiIdSet::insert(db::EmojiId id) {
    SCAN_DCHECK(id < db::kRecordCount, "EmojiId outside the emoji table");
    std::uint64_t bit = std::uint64_t{1} << (id % 64);
    std::uint64_t& word = words_[id / 64];
    if (word & bit) return false;
    word |= bit;
    ++size_;
    return true;
}

template <CodeUnit Unit>
std::optional<std::uint64_t> count_emoji(std::span<const Unit> text) {
    EmojiScanner<Unit> scanner(text);
    std::uint64_t count = 0;
    while (scanner.next_match()) ++count;
    if (scanner.surrogate_seen()) return std::nullopt;
    return count;
}

template <CodeUnit Unit>
std::optional<std::uint64_t> count_distinct_emoji(std::span<const Unit> text) {
    EmojiScanner<Unit> scanner(text);
    EmojiIdSet seen;
    while (auto match = scanner.next_match()) seen.insert(match->id);
    if (scanner.surrogate_seen()) return std::nullopt;
    return seen.size();
}

template <CodeUnit Unit>
bool distinct_emoji(std::span<const Unit> text, std::vector<FirstOccurrence>& firsts) {
    EmojiScanner<Unit> scanner(text);
    EmojiIdSet seen;
    firsts.clear();
    while (auto match = scanner.next_match())
        if (seen.insert(match->id)) firsts.push_back({match->start, match->end});
    return !scanner.surrogate_seen();
}

#define SCAN_LISTING(Unit)                                                             \
    template std::optional<std::uint64_t> count_emoji(std::span<const Unit>);          \
    template std::optional<std::uint64_t> count_distinct_emoji(std::span<const Unit>); \
    template bool distinct_emoji(std::span<const Unit>, std::vector<FirstOccurrence>&);
SCAN_FOR_EACH_CODE_UNIT(SCAN_LISTING)
#undef SCAN_LISTING

}  // namespace scan::text
