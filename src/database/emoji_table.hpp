#pragma once

// The records of the database: one per emoji sequence of Unicode emoji 17.0,
// ordered by English name. An EmojiId indexes every per-record column.

#include <cstdint>
#include <string_view>

#include "common/debug_check.hpp"
#include "database/generated/emoji_columns.hpp"
#include "database/layout.hpp"

namespace scan::db {

using EmojiId = std::uint32_t;

using generated::EmojiStatus;

// The number of records; every EmojiId is below it.
inline constexpr std::uint32_t kRecordCount = generated::kRecordCount;

// The pool text of a range; an empty view for (0, 0).
std::string_view pool_text(TextRange range);

std::string_view text_of(EmojiId id);
EmojiStatus status_of(EmojiId id);
double version_of(EmojiId id);

// "component", "fully_qualified", "minimally_qualified" or "unqualified".
std::string_view status_name(EmojiStatus status);

// An id read from a table or handed on by a lookup. Every table holds ids
// below kRecordCount only (the generator checks them), so the bound is a
// debug check.
inline EmojiId checked_id(std::uint64_t id) {
    SCAN_DCHECK(id < kRecordCount, "EmojiId outside the emoji table");
    return static_cast<EmojiId>(id);
}

}  // namespace scan::db
