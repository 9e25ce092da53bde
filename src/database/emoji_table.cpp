/*
 * Reads the per-record columns of the emoji table by EmojiId and turns stored offset ranges into
 * views of the string pool, copying no text.
 */
#include "database/emoji_table.hpp"

#include "common/debug_check.hpp"
#include "common/result.hpp"
#include "database/generated/emoji_columns.hpp"
#include "database/generated/string_pool.hpp"

namespace scan::db {

std::string_view pool_text(TextRange range) {
    // The end is exclusive, so it may equal the pool size. A range (5, 12) views 7 bytes, and
    // equal ends give an empty view.
    SCAN_DCHECK(range.start <= range.end && range.end <= generated::kStringPoolSize,
                "text range outside the string pool");
    return {generated::kStringPool + range.start, range.end - range.start};
}

std::string_view text_of(EmojiId id) { return pool_text(generated::kEmojiText[checked_id(id)]); }

EmojiStatus status_of(EmojiId id) { return static_cast<EmojiStatus>(generated::kEmojiStatus[checked_id(id)]); }

double version_of(EmojiId id) { return generated::kEmojiVersion[checked_id(id)]; }

std::string_view status_name(EmojiStatus status) {
    switch (status) {
        case EmojiStatus::component: return "component";
        case EmojiStatus::fully_qualified: return "fully_qualified";
        case EmojiStatus::minimally_qualified: return "minimally_qualified";
        case EmojiStatus::unqualified: return "unqualified";
    }
    // Reached only by a value outside the four enumerators, which the unchecked cast in status_of
    // would let through.
    internal_failure("unknown emoji status");
}

}  // namespace scan::db
