/*
 * Answers name queries in both directions from generated read-only tables. From a record to its
 * name, NamesToPrint picks a language's row once and then reads it by id. From a name to its
 * record, English names and aliases go through one hash probe, while the other languages are
 * bisected within their own block of a shared sorted index. Both reverse lookups end by comparing
 * the whole key, so a name that is not stored yields nullopt.
 */
#include "database/name_tables.hpp"

#include "common/debug_check.hpp"
#include "common/result.hpp"
#include "database/generated/emoji_columns.hpp"
#include "database/generated/name_map.hpp"
#include "database/generated/name_tables.hpp"
#include "database/generated/string_pool.hpp"
#include "database/generated/variation_flags.hpp"
#include "database/name_hash.hpp"
#include "database/name_layout.hpp"

namespace scan::db {

// Name map targets and localized index entries are 16-bit EmojiIds.
static_assert(kRecordCount < kNoTarget);

namespace {

// Language indexes come from parse_language only.
std::uint8_t checked_other(std::uint8_t index) {
    SCAN_DCHECK(index < kOtherLanguageCount, "language index outside the localized tables");
    return index;
}

std::size_t printed_row(Language language) {
    switch (language.kind) {
        case Language::Kind::en: return generated::kEnglishPrintedRow;
        case Language::Kind::alias: return generated::kAliasPrintedRow;
        case Language::Kind::other: return generated::kFirstOtherPrintedRow + checked_other(language.index);
    }
    internal_failure("unknown language kind");
}

}  // namespace

static_assert(generated::kPrintedRowCount == generated::kFirstOtherPrintedRow + kOtherLanguageCount);

NamesToPrint::NamesToPrint(Language language)
    : row_(generated::kPrintedName[printed_row(language)]), pool_(generated::kStringPool) {}

std::optional<NameTargets> find_in_name_map(std::string_view key) {
    // The hash leads every key to some slot, stored or not, so only the text comparison below
    // tells a hit from a miss.
    std::uint64_t h = name_hash(key, generated::kNameMapSeed);
    const NameMapDisplacement& d = generated::kNameMapDisplacements[name_bucket(h, generated::kNameMapBucketCount)];
    const NameMapSlot& slot = generated::kNameMapSlots[name_slot(h, d, generated::kNameMapSlotCount)];
    // An empty slot's key (0, 0) views the empty text, which a caller's key may equal.
    if (slot.key.end == 0 || pool_text(slot.key) != key) return std::nullopt;
    SCAN_DCHECK(slot.english == kNoTarget || slot.english < kRecordCount, "name map target outside the emoji table");
    SCAN_DCHECK(slot.alias == kNoTarget || slot.alias < kRecordCount, "name map target outside the emoji table");
    SCAN_DCHECK(slot.english != kNoTarget || slot.alias != kNoTarget, "name map key without a target");
    return NameTargets{slot.english, slot.alias};
}

std::optional<EmojiId> find_localized(std::string_view key, std::uint8_t other_index) {
    std::uint8_t n = checked_other(other_index);
    std::uint32_t first = generated::kLocalizedIndexStart[n];
    // The entry after a language's start closes its block, so the start table needs one entry more
    // than there are languages.
    std::uint32_t end = generated::kLocalizedIndexStart[n + 1];
    SCAN_DCHECK(first <= end && end <= generated::kLocalizedIndexSize, "localized index block out of range");
    // The search below reads an entry even when nothing matches, and in an empty block that entry
    // would lie outside it.
    if (first == end) return std::nullopt;
    // Keep the last entry whose name is at most the key; string_view compares as unsigned bytes.
    std::uint32_t base = first;
    std::uint32_t size = end - first;
    // The size shrinks by half rounded down whichever way the comparison goes: 5 entries become 3,
    // 2, then 1, in three rounds. When every name is above the key, base stays at first and the
    // equality test after the loop rejects it.
    while (size > 1) {
        std::uint32_t half = size / 2;
        if (pool_text(generated::kLocalizedIndex[base + half].name) <= key) base += half;
        size -= half;
    }
    const LocalizedEntry& entry = generated::kLocalizedIndex[base];
    if (pool_text(entry.name) != key) return std::nullopt;
    return checked_id(entry.id);
}

std::uint8_t variation_flag(EmojiId id) { return generated::kVariationFlags[checked_id(id)]; }

}  // namespace scan::db
