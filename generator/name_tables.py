"""The name tables: aliases, localized names, the localized index and the name map.

The English names are a column of the emoji table (kEnglishName). The other
texts go into the same string pool after them: first the alias names in
record order, then the localized names language by language; a text already in
the pool is not stored again.
"""

import cpp_writer
import aliases as alias_lists
import localized_names
import name_map
from checks import expect, expect_equal
from stored_names import StoredNames

SOURCES = alias_lists.SOURCES + localized_names.SOURCES

# Facts measured on the published data; they change only with the data.
MEASURED_ALIASES = {
    "distinct aliases": 2305,
    "alias entries (all records)": 2930,
    "records with aliases": 2480,
    "groups with aliases": 1887,
    "groups by alias count (0, 1, 2, 3+)": (2066, 1496, 365, 26),
    "aliases equal to another group's English name": 21,
    "flag_for aliases": 258,
    "unmatched gemoji entries": 0,
}
MEASURED_DIFFERING_FROM_PRIMARY = {language: 0 for language in localized_names.OTHER_LANGUAGES} | {"ru": 1}
MEASURED_LONGEST_NAME = 162


class NameTables:
    def __init__(self, table, aliases, localized):
        self.table = table
        self.aliases = aliases
        self.localized = localized


def build(table, data, ucd):
    forms = StoredNames(ucd)
    aliases = alias_lists.build(table, data, forms)
    localized = localized_names.build(table, data, forms)
    for name, value in alias_lists.counts(table, aliases).items():
        expect_equal(value, MEASURED_ALIASES[name], f"alias lists: {name}")
    expect_equal(localized_names.differing_from_primary(table, localized), MEASURED_DIFFERING_FROM_PRIMARY,
                 "records named differently from their primary record, per language")
    return NameTables(table, aliases, localized)


def name_targets(names):
    """Name bytes -> (English target, alias target) over the English names and aliases."""
    table = names.table
    targets = {}
    for g, group in enumerate(table.groups):
        targets[group.english_name.encode()] = (table.primary_ids[g], name_map.NO_TARGET)
    for g, aliases in enumerate(names.aliases.lists):
        for alias in aliases:
            key = alias.encode()
            english, _ = targets.get(key, (name_map.NO_TARGET, None))
            targets[key] = (english, table.primary_ids[g])
    both = sum(1 for english, alias in targets.values() if english != name_map.NO_TARGET and alias != name_map.NO_TARGET)
    expect_equal(both, MEASURED_ALIASES["aliases equal to another group's English name"],
                 "name map keys with both targets")
    expect_equal(len(targets), len(table.groups) + MEASURED_ALIASES["distinct aliases"] - both, "name map keys")
    expect_equal(targets[b":dog:"], (table.primary_ids[_group(table, ":dog:")], table.primary_ids[_group(table, ":dog_face:")]),
                 "targets of :dog:")
    return targets


def _group(table, english_name):
    return next(g for g, group in enumerate(table.groups) if group.english_name == english_name)


def localized_index(names, language):
    """(name, primary EmojiId) of every named primary record, sorted by the name's bytes."""
    column = names.localized.columns[language]
    entries = [(column[eid].encode(), eid) for eid in names.table.primary_ids if column[eid] is not None]
    entries.sort()
    expect(all(a[0] < b[0] for a, b in zip(entries, entries[1:])), "names of a localized index block are distinct")
    return entries


def longest_name(names):
    texts = list(names.table.english_name)
    texts += [a for lst in names.aliases.lists for a in lst]
    texts += [n for column in names.localized.columns for n in column if n is not None]
    return max(len(t.encode()) for t in texts)


def _range(pair):
    return "{%d, %d}" % pair


def emit(names, pool, sources):
    table = names.table
    record_count = len(table.records)
    alias_ranges = []
    spans = []
    for eid in range(record_count):
        first = len(alias_ranges)
        alias_ranges += [pool.intern(a) for a in names.aliases.lists[table.group_of[eid]]]
        spans.append((first, len(alias_ranges)))
    expect_equal(spans[-1][1], len(alias_ranges), "the alias spans cover the alias names")
    columns = [[(0, 0) if n is None else pool.intern(n) for n in column] for column in names.localized.columns]
    blocks = [localized_index(names, n) for n in range(len(localized_names.OTHER_LANGUAGES))]
    expect_equal({localized_names.OTHER_LANGUAGES[n]: len(b) for n, b in enumerate(blocks)},
                 {language: len(table.groups) for language in localized_names.OTHER_LANGUAGES},
                 "entries of the localized index blocks (the named primary records)")
    starts = [0]
    for block in blocks:
        starts.append(starts[-1] + len(block))
    index_rows = [(_range(pool.intern(name.decode())), eid) for block in blocks for name, eid in block]
    longest = longest_name(names)
    expect_equal(longest, MEASURED_LONGEST_NAME, "bytes of the longest stored name")

    targets = name_targets(names)
    hashed = name_map.build(targets)
    # The Spanish and Indonesian names resemble the English ones most.
    others = {n.encode() for language in ("es", "id")
              for n in names.localized.columns[localized_names.OTHER_LANGUAGES.index(language)] if n is not None}
    name_map.check(hashed, targets, name_map.non_keys(targets, sorted(others)))

    files = {}
    files.update(_emit_name_tables(sources, spans, alias_ranges, columns, starts, index_rows, longest))
    files.update(_emit_name_map(sources, hashed, pool))
    return files


def _emit_name_tables(sources, spans, alias_ranges, columns, starts, index_rows, longest):
    languages = localized_names.OTHER_LANGUAGES
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

#include "database/generated/emoji_columns.hpp"
#include "database/name_layout.hpp"

namespace scan::db::generated {{

// The other languages, in column order: {" ".join(languages)}.
inline constexpr std::uint32_t kOtherLanguageCount = {len(languages)};
inline constexpr std::uint32_t kAliasNameCount = {len(alias_ranges)};
inline constexpr std::uint32_t kLocalizedIndexSize = {starts[-1]};
// Bytes of the longest stored name of any language or alias, colons included.
inline constexpr std::uint32_t kLongestStoredName = {longest};

// Per record, its run of kAliasName; the runs follow EmojiId order without gaps.
extern const AliasSpan kAliasSpan[kRecordCount];
extern const TextRange kAliasName[kAliasNameCount];
// Per language and record, its name; (0, 0) where the language has none.
extern const TextRange kLocalizedName[kOtherLanguageCount][kRecordCount];
// Block n of kLocalizedIndex is entries kLocalizedIndexStart[n] up to kLocalizedIndexStart[n + 1].
extern const std::uint32_t kLocalizedIndexStart[kOtherLanguageCount + 1];
// Per language, the names of the primary records, sorted by their bytes.
extern const LocalizedEntry kLocalizedIndex[kLocalizedIndexSize];

}}  // namespace scan::db::generated
"""
    column_text = "\n".join(
        f"    // {language}\n    {{\n{cpp_writer.struct_rows(column)}\n    }},"
        for language, column in zip(languages, columns))
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/name_tables.hpp"

namespace scan::db::generated {{

const AliasSpan kAliasSpan[kRecordCount] = {{
{cpp_writer.struct_rows(spans)}
}};

const TextRange kAliasName[kAliasNameCount] = {{
{cpp_writer.struct_rows(alias_ranges)}
}};

const TextRange kLocalizedName[kOtherLanguageCount][kRecordCount] = {{
{column_text}
}};

const std::uint32_t kLocalizedIndexStart[kOtherLanguageCount + 1] = {{
{cpp_writer.integer_rows(starts)}
}};

const LocalizedEntry kLocalizedIndex[kLocalizedIndexSize] = {{
{cpp_writer.struct_rows(index_rows)}
}};

}}  // namespace scan::db::generated
"""
    return {"name_tables.hpp": header, "name_tables.cpp": body}


def _emit_name_map(sources, hashed, pool):
    slots = [("{0, 0}", name_map.NO_TARGET, name_map.NO_TARGET) if s is None
             else (_range(pool.intern(s[0].decode())), s[1], s[2]) for s in hashed.slots]
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

#include "database/name_layout.hpp"

namespace scan::db::generated {{

// The perfect hash over the English names and aliases (see database/name_hash.hpp).
inline constexpr std::uint64_t kNameMapSeed = {hashed.seed};
inline constexpr std::uint32_t kNameMapSlotCount = {len(hashed.slots)};
inline constexpr std::uint32_t kNameMapBucketCount = {len(hashed.displacements)};
inline constexpr std::uint32_t kNameMapKeyCount = {sum(1 for s in hashed.slots if s is not None)};

extern const NameMapSlot kNameMapSlots[kNameMapSlotCount];
extern const NameMapDisplacement kNameMapDisplacements[kNameMapBucketCount];

}}  // namespace scan::db::generated
"""
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/name_map.hpp"

namespace scan::db::generated {{

// Key, English target, alias target; {name_map.NO_TARGET} for none. Empty slots have the key (0, 0).
const NameMapSlot kNameMapSlots[kNameMapSlotCount] = {{
{cpp_writer.struct_rows(slots)}
}};

const NameMapDisplacement kNameMapDisplacements[kNameMapBucketCount] = {{
{cpp_writer.struct_rows(hashed.displacements, 8)}
}};

}}  // namespace scan::db::generated
"""
    return {"name_map.hpp": header, "name_map.cpp": body}
