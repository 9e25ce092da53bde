#pragma once

// Counting and de-duplicating the emoji of a text. Two occurrences are the
// same emoji when their records are the same, that is when their texts are
// identical; a sequence with and without U+FE0F are two different emoji.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/emoji_table.hpp"
#include "database/generated/emoji_columns.hpp"

namespace scan::text {

// One bit per record of the emoji table.
class EmojiIdSet {
public:
    // True when the id was not in the set before.
    bool insert(db::EmojiId id);
    std::uint64_t size() const { return size_; }

private:
    static constexpr std::size_t kWordCount = (db::generated::kRecordCount + 63) / 64;
    std::array<std::uint64_t, kWordCount> words_{};
    std::uint64_t size_ = 0;
};

// Every occurrence counts once; allocates nothing.
std::uint64_t count_emoji(std::string_view text);

// The number of different emoji.
std::uint64_t count_distinct_emoji(std::string_view text);

// The text of each different emoji, in order of first appearance; the views
// point into the database, not into the argument.
std::vector<std::string_view> distinct_emoji_texts(std::string_view text);

}  // namespace scan::text
