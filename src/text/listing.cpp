#include "text/listing.hpp"

#include "common/result.hpp"
#include "text/emoji_scanner.hpp"

namespace scan::text {

bool EmojiIdSet::insert(db::EmojiId id) {
    if (id >= db::generated::kRecordCount) internal_failure("EmojiId outside the emoji table");
    std::uint64_t bit = std::uint64_t{1} << (id % 64);
    std::uint64_t& word = words_[id / 64];
    if (word & bit) return false;
    word |= bit;
    ++size_;
    return true;
}

std::uint64_t count_emoji(std::string_view text) {
    EmojiScanner scanner(text);
    std::uint64_t count = 0;
    while (scanner.next_match()) ++count;
    return count;
}

std::uint64_t count_distinct_emoji(std::string_view text) {
    EmojiScanner scanner(text);
    EmojiIdSet seen;
    while (auto match = scanner.next_match()) seen.insert(match->id);
    return seen.size();
}

std::vector<std::string_view> distinct_emoji_texts(std::string_view text) {
    EmojiScanner scanner(text);
    EmojiIdSet seen;
    std::vector<std::string_view> texts;
    while (auto match = scanner.next_match())
        if (seen.insert(match->id)) texts.push_back(db::text_of(match->id));
    return texts;
}

}  // namespace scan::text
