"""The name tables: aliases, localized names, the localized index and the name map.

The English names are a column of the emoji table (kEnglishName). The other
texts go into the same string pool after them: first the alias names in
record order, then the localized names language by language; a text already in
the pool is not stored again.

The printed names are the name that demojize writes for each record in each
language (the English name, the first alias or else the English name, the
localized name), each with the measure that sizes the result before it is
written: its bytes, its code points and the range of its largest code point.
"""

from . import aliases as alias_lists
from . import cpp_writer, facts, localized_names, name_map
from .checks import expect, expect_equal
from .data_files import EMOJI_SOURCES, LOCALIZED_SOURCES, NAME_SOURCES
from .stored_names import StoredNames


class NameTables:
    def __init__(self, table, aliases, localized):
        self.table = table
        self.aliases = aliases
        self.localized = localized

    def all_names(self):
        """Every stored name of every language and of the alias lists, colons included."""
        texts = list(self.table.english_name)
        texts += [a for aliases in self.aliases.lists for a in aliases]
        texts += [n for column in self.localized.columns for n in column if n is not None]
        return texts


def build(table, data, ucd):
    forms = StoredNames(ucd)
    aliases = alias_lists.build(table, data, forms)
    localized = localized_names.build(table, data, forms)
    for name, value in alias_lists.counts(table, aliases).items():
        expect_equal(value, facts.ALIAS_COUNTS[name], f"alias lists: {name}")
    expect_equal(
        localized_names.differing_from_primary(table, localized),
        facts.DIFFERING_FROM_PRIMARY,
        "records named differently from their primary record, per language",
    )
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
    both = sum(
        1 for english, alias in targets.values() if english != name_map.NO_TARGET and alias != name_map.NO_TARGET
    )
    expect_equal(
        both, facts.ALIAS_COUNTS["aliases equal to another group's English name"], "name map keys with both targets"
    )
    expect_equal(len(targets), len(table.groups) + facts.ALIAS_COUNTS["distinct aliases"] - both, "name map keys")
    english, alias = facts.DOG_TARGETS
    expect_equal(
        targets[english.encode()],
        (table.primary_ids[_group(table, english)], table.primary_ids[_group(table, alias)]),
        f"targets of {english}",
    )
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


ENGLISH = "en"
ALIAS = "alias"
# The rows of the printed names: these two, then the other languages in column order.
PRINTED_ROWS = (ENGLISH, ALIAS) + localized_names.OTHER_LANGUAGES
# The ranges of code points in which a str's form is chosen, by their top:
# the range class of a name is the index of the first that holds all of it.
RANGE_TOPS = (0x7F, 0xFF, 0xFFFF, 0x10FFFF)
# A printed name packed in 32 bits: its pool offset in the low bits, then its
# code points, then its range class in the top two.
PRINTED_OFFSET_BITS = 23
PRINTED_CODE_POINT_BITS = 7


def printed_name_texts(names):
    """Per row of PRINTED_ROWS, the name printed for each record; every record has one in every language."""
    table = names.table
    english = list(table.english_name)
    # The first alias, or the English name where the record has none.
    alias_lists = [names.aliases.lists[g] for g in table.group_of]
    alias = [aliases[0] if aliases else name for aliases, name in zip(alias_lists, english)]
    rows = [english, alias] + [list(column) for column in names.localized.columns]
    for row, language in zip(rows, PRINTED_ROWS):
        unnamed = [eid for eid, name in enumerate(row) if name is None]
        expect_equal(unnamed, [], f"records without a {language} name")
    return rows


def range_class(name):
    """The index in RANGE_TOPS of the range that holds every code point of name."""
    top = max(ord(c) for c in name)
    return next(k for k, limit in enumerate(RANGE_TOPS) if top <= limit)


def printed_names(names, pool):
    """Per row, per record: its printed name packed in 32 bits (see PRINTED_OFFSET_BITS)."""
    expect_equal(PRINTED_OFFSET_BITS + PRINTED_CODE_POINT_BITS + 2, 32, "bits of a printed name")
    texts = printed_name_texts(names)
    ranges = [[pool.intern(name) for name in row] for row in texts]
    data = pool.data()
    expect(len(data) <= 1 << PRINTED_OFFSET_BITS, "the string pool fits the offset of a printed name")
    rows = []
    for language, row_texts, row_ranges in zip(PRINTED_ROWS, texts, ranges):
        row = []
        for eid, (name, (start, end)) in enumerate(zip(row_texts, row_ranges)):
            encoded = name.encode()
            fact = f"{language} name {name!r} of record {eid}"
            # What the module writes without a check: one byte per colon, the
            # code points from the offset valid UTF-8, their count in its field.
            expect(len(name) >= 3 and name[0] == ":" and name[-1] == ":" and name.count(":") == 2, f"{fact}: colons")
            expect(data[start:end] == encoded, f"{fact}: its pool range")
            expect(len(name) < 1 << PRINTED_CODE_POINT_BITS, f"{fact}: its code points fit the field")
            packed = start | len(name) << PRINTED_OFFSET_BITS | range_class(name) << (32 - 2)
            row.append(cpp_writer.hex_number(packed, 8))
        rows.append(row)
    return rows


def emit(names, pool):
    table = names.table
    record_count = len(table.records)
    alias_ranges = []
    spans = []
    for eid in range(record_count):
        first = len(alias_ranges)
        alias_ranges += [pool.intern(a) for a in names.aliases.lists[table.group_of[eid]]]
        spans.append((first, len(alias_ranges)))
    expect_equal(spans[-1][1], len(alias_ranges), "the alias spans cover the alias names")
    expect_equal(len(alias_ranges), facts.ALIAS_COUNTS["alias entries (all records)"], "entries of the alias names")
    printed = printed_names(names, pool)
    blocks = [localized_index(names, n) for n in range(len(localized_names.OTHER_LANGUAGES))]
    expect_equal(
        {localized_names.OTHER_LANGUAGES[n]: len(b) for n, b in enumerate(blocks)},
        {language: len(table.groups) for language in localized_names.OTHER_LANGUAGES},
        "entries of the localized index blocks (the named primary records)",
    )
    starts = [0]
    for block in blocks:
        starts.append(starts[-1] + len(block))
    index_rows = [(pool.intern(name.decode()), eid) for block in blocks for name, eid in block]
    longest = max(len(t.encode()) for t in names.all_names())
    expect_equal(longest, facts.LONGEST_STORED_NAME_BYTES, "bytes of the longest stored name")

    targets = name_targets(names)
    hashed = name_map.build(targets)
    # The Spanish and Indonesian names resemble the English ones most.
    others = {
        n.encode()
        for language in ("es", "id")
        for n in names.localized.columns[localized_names.OTHER_LANGUAGES.index(language)]
        if n is not None
    }
    name_map.check(hashed, targets, name_map.non_keys(targets, sorted(others)))

    sources = EMOJI_SOURCES + NAME_SOURCES
    return _emit_name_tables(sources, spans, alias_ranges, printed, starts, index_rows, longest) | _emit_name_map(
        sources, hashed, pool
    )


def _emit_languages():
    languages = localized_names.OTHER_LANGUAGES
    return {
        "languages.hpp": cpp_writer.header(
            LOCALIZED_SOURCES,
            [],
            [
                [
                    cpp_writer.constant(
                        "kOtherLanguageCount",
                        len(languages),
                        note=f"The other languages, in column order: {' '.join(languages)}.",
                    ),
                    cpp_writer.constant_strings(
                        "kLanguageCodes",
                        (ENGLISH,) + languages,
                        note="The codes of the languages: English, then the other languages in column order.",
                    ),
                ]
            ],
        )
    }


def _emit_name_tables(sources, spans, alias_ranges, printed, starts, index_rows, longest):
    records, others, aliases, index = "kRecordCount", "kOtherLanguageCount", "kAliasNameCount", "kLocalizedIndexSize"
    rows = "kPrintedRowCount"
    includes = [cpp_writer.generated("emoji_columns.hpp"), cpp_writer.generated("languages.hpp")]
    includes.append("database/name_layout.hpp")
    hex_number = cpp_writer.hex_number
    files = _emit_languages()
    files |= cpp_writer.header_and_source(
        "name_tables",
        sources,
        includes,
        [
            [
                cpp_writer.constant(aliases, len(alias_ranges)),
                cpp_writer.constant(index, starts[-1]),
                cpp_writer.constant(
                    "kLongestStoredName",
                    longest,
                    note="Bytes of the longest stored name of any language or alias, colons included.",
                ),
            ],
            [
                cpp_writer.constant(
                    rows, len(PRINTED_ROWS), note=f"The rows of kPrintedName: {' '.join(PRINTED_ROWS)}."
                ),
                cpp_writer.constant("kEnglishPrintedRow", PRINTED_ROWS.index(ENGLISH)),
                cpp_writer.constant("kAliasPrintedRow", PRINTED_ROWS.index(ALIAS)),
                cpp_writer.constant(
                    "kFirstOtherPrintedRow",
                    PRINTED_ROWS.index(localized_names.OTHER_LANGUAGES[0]),
                    note="The row of the other language of column n is this one plus n.",
                ),
            ],
            [
                cpp_writer.constant(
                    "kPrintedOffsetBits",
                    PRINTED_OFFSET_BITS,
                    type="unsigned",
                    note="A PrintedName: the pool offset of the name in the low bits, its code points in the\n"
                    "next, and in the top two its range class, the index of the first top of\n"
                    "kPrintedRangeTops at or above every code point of the name.",
                ),
                cpp_writer.constant("kPrintedCodePointBits", PRINTED_CODE_POINT_BITS, type="unsigned"),
                cpp_writer.constant_array("kPrintedRangeTops", [hex_number(top, 2) for top in RANGE_TOPS]),
            ],
            [
                cpp_writer.declaration(
                    "AliasSpan",
                    "kAliasSpan",
                    records,
                    note="Per record, its run of kAliasName; the runs follow EmojiId order without gaps.",
                ),
                cpp_writer.declaration("TextRange", "kAliasName", aliases),
                cpp_writer.declaration(
                    "PrintedName",
                    "kPrintedName",
                    rows,
                    records,
                    note="Per language and record, the name that demojize prints; every record has one in every\n"
                    "language. Packed as kPrintedOffsetBits describes.",
                ),
                cpp_writer.declaration(
                    "std::uint32_t",
                    "kLocalizedIndexStart",
                    cpp_writer.plus(others, 1),
                    note="Block n of kLocalizedIndex is entries kLocalizedIndexStart[n] up to "
                    "kLocalizedIndexStart[n + 1].",
                ),
                cpp_writer.declaration(
                    "LocalizedEntry",
                    "kLocalizedIndex",
                    index,
                    note="Per language, the names of the primary records, sorted by their bytes.",
                ),
            ],
        ],
        [
            cpp_writer.array("AliasSpan", "kAliasSpan", [records], spans, 4),
            cpp_writer.array("TextRange", "kAliasName", [aliases], alias_ranges, 4),
            cpp_writer.nested_array("PrintedName", "kPrintedName", [rows, records], printed, 8, labels=PRINTED_ROWS),
            cpp_writer.array("std::uint32_t", "kLocalizedIndexStart", [cpp_writer.plus(others, 1)], starts, 16),
            cpp_writer.array("LocalizedEntry", "kLocalizedIndex", [index], index_rows, 4),
        ],
    )
    return files


def _emit_name_map(sources, hashed, pool):
    empty = ((0, 0), name_map.NO_TARGET, name_map.NO_TARGET)
    slots = [empty if s is None else (pool.intern(s[0].decode()), s[1], s[2]) for s in hashed.slots]
    slot_count, bucket_count = "kNameMapSlotCount", "kNameMapBucketCount"
    return cpp_writer.header_and_source(
        "name_map",
        sources,
        ["database/name_layout.hpp"],
        [
            [
                cpp_writer.constant(
                    "kNameMapSeed",
                    hashed.seed,
                    type="std::uint64_t",
                    note="The perfect hash over the English names and aliases (see database/name_hash.hpp).",
                ),
                cpp_writer.constant(slot_count, len(hashed.slots)),
                cpp_writer.constant(bucket_count, len(hashed.displacements)),
                cpp_writer.constant(
                    "kNameHashMultiplier",
                    cpp_writer.hex_number(name_map.WORD_MULTIPLIER, 16) + "ull",
                    type="std::uint64_t",
                    note="The multiplier of the hash, and the bits of each of its fields f1 and f2.",
                ),
                cpp_writer.constant("kNameHashFieldBits", name_map.FIELD_BITS, type="unsigned"),
                cpp_writer.constant(
                    "kNoTarget",
                    cpp_writer.hex_number(name_map.NO_TARGET, 4),
                    type="std::uint16_t",
                    note="The target of a slot that has none.",
                ),
            ],
            [
                cpp_writer.declaration("NameMapSlot", "kNameMapSlots", slot_count),
                cpp_writer.declaration("NameMapDisplacement", "kNameMapDisplacements", bucket_count),
            ],
        ],
        [
            cpp_writer.array(
                "NameMapSlot",
                "kNameMapSlots",
                [slot_count],
                slots,
                4,
                note=f"Key, English target, alias target; {name_map.NO_TARGET} for none. "
                "Empty slots have the key (0, 0).",
            ),
            cpp_writer.array("NameMapDisplacement", "kNameMapDisplacements", [bucket_count], hashed.displacements, 8),
        ],
    )
