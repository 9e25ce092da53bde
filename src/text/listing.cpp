#include "text/listing.hpp"

#include "common/debug_check.hpp"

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

void append_match(std::vector<EmojiMatch>& matches, const EmojiMatch& match) { matches.push_back(match); }
void append_first(std::vector<FirstOccurrence>& firsts, const FirstOccurrence& first) { firsts.push_back(first); }

}  // namespace scan::text
