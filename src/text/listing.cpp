/*
 * Records emoji ids in a bitmap that counts as it fills, and appends runs of items to result
 * vectors.
 */
#include "text/listing.hpp"

#include "common/debug_check.hpp"

namespace scan::text {

bool EmojiIdSet::insert(db::EmojiId id) {
    SCAN_DCHECK(id < db::kRecordCount, "EmojiId outside the emoji table");
    // Id 70 is bit 6 of word 1.
    std::uint64_t bit = std::uint64_t{1} << (id % 64);
    std::uint64_t& word = words_[id / 64];
    if (word & bit) return false;
    word |= bit;
    // Only a newly set bit counts, so size() needs no pass over the words.
    ++size_;
    return true;
}

void append_items(std::vector<EmojiMatch>& to, const EmojiMatch* items, std::size_t count) {
    to.insert(to.end(), items, items + count);
}
void append_items(std::vector<FirstOccurrence>& to, const FirstOccurrence* items, std::size_t count) {
    to.insert(to.end(), items, items + count);
}

}  // namespace scan::text
