#pragma once

// The names of the records: English, the aliases (alternative English names)
// and the other languages, and the two reverse tables that the name
// lookup reads, the name map of English names and aliases and the sorted
// per-language index of localized names. Every name is stored with its
// colons, holds no space and no other colon, and is NFKC-stable.
//
// Nothing here allocates; every result views read-only data.

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "common/debug_check.hpp"
#include "common/platform.hpp"
#include "database/emoji_table.hpp"
#include "database/generated/name_map.hpp"
#include "database/generated/name_tables.hpp"
#include "database/language.hpp"
#include "database/layout.hpp"
#include "database/name_layout.hpp"

namespace scan::db {

// Bytes of the longest stored name of any language or alias, colons included.
inline constexpr std::uint32_t kLongestStoredName = generated::kLongestStoredName;

// A record's name as demojize prints it, colons included, with its measure.
struct NameToPrint {
    const char* utf8;           // valid UTF-8 of code_points code points
    std::uint32_t code_points;  // colons included
    std::uint32_t range_top;    // of its largest code point: 0x7F (ASCII), 0xFF, 0xFFFF or 0x10FFFF
};

// The names of one language that demojize prints, colons included: the
// English name; the first alias, or the English name for a record without
// aliases; or the name in the other language. Measured when the tables were
// generated: a name and its measure are one 32-bit read of a table ready at
// load time. Every record has one in every language.
class NamesToPrint {
public:
    explicit NamesToPrint(Language language);

    SCAN_ALWAYS_INLINE NameToPrint name(EmojiId id) const {
        const PrintedName name = row_[checked_id(id)];
        return {pool_ + (name & kOffsetMask), (name >> kOffsetBits) & kCodePointMask,
                generated::kPrintedRangeTops[name >> (kOffsetBits + kCodePointBits)]};
    }

private:
    static constexpr unsigned kOffsetBits = generated::kPrintedOffsetBits;
    static constexpr unsigned kCodePointBits = generated::kPrintedCodePointBits;
    static_assert(kOffsetBits + kCodePointBits + 2 == 32 && std::size(generated::kPrintedRangeTops) == 4);
    static constexpr std::uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
    static constexpr std::uint32_t kCodePointMask = (1u << kCodePointBits) - 1;

    const PrintedName* row_;
    const char* pool_;
};

// The targets of a name map key: the primary record whose English name the key
// is, and the primary record of the group that has it as an alias; kNoTarget
// for none.
using generated::kNoTarget;

struct NameTargets {
    std::uint16_t english;
    std::uint16_t alias;
};

// key with its colons. One hash, one displacement read, one key comparison.
std::optional<NameTargets> find_in_name_map(std::string_view key);

// The primary record whose name in other language other_index (below
// kOtherLanguageCount) is
// the key, colons included; a bisection over that language's sorted block.
std::optional<EmojiId> find_localized(std::string_view key, std::uint8_t other_index);

// 1 when the record is a single code point with standardized variation
// sequences, alone or followed by U+FE0F; otherwise 0.
std::uint8_t variation_flag(EmojiId id);

}  // namespace scan::db
