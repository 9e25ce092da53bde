"""The Unicode character tables: properties, decompositions and compositions.

The layout is the one described in src/database/unicode_layout.hpp: two-stage
tables (index 1 of blocks, index 2 of deduplicated blocks) for the character
records and the decomposition offsets, a decomposition data array, and a
sorted pair table for canonical composition. Each split's shift is the one that
gives the fewest bytes. Every table is read back here, code point by code
point, and compared with the UCD before it is written.
"""

from array import array

import cpp_writer
from checks import expect, expect_equal
from ucd import (CODE_POINT_LIMIT, HANGUL_S_BASE, HANGUL_S_COUNT)

# The bits of CharacterRecord.flags (character_flag in unicode_layout.hpp).
FLAG_ALPHABETIC = 0x01
FLAG_GRAPHEME_EXTEND = 0x02
FLAG_NAME_CHAR = 0x04
FLAG_PRINTABLE = 0x08
FLAG_COMPOSITION_SECOND = 0x10
FLAG_NAMES = {
    FLAG_ALPHABETIC: "alphabetic",
    FLAG_GRAPHEME_EXTEND: "grapheme_extend",
    FLAG_NAME_CHAR: "name_char",
    FLAG_PRINTABLE: "printable",
    FLAG_COMPOSITION_SECOND: "composition_second",
}

# The decomposition header word (decomposition_word in unicode_layout.hpp).
WORD_CODE_POINT_MASK = 0x1FFFFF
WORD_LENGTH_SHIFT = 21
WORD_LENGTH_MASK = 0x1F
WORD_COMPATIBILITY = 1 << 26

SHIFTS = range(3, 11)


def _width(largest):
    return 1 if largest < 0x100 else 2 if largest < 0x10000 else 4


_C_TYPES = {1: "std::uint8_t", 2: "std::uint16_t", 4: "std::uint32_t"}


class TwoStage:
    """values[cp] == index2[(index1[cp >> shift] << shift) + (cp & mask)]."""

    def __init__(self, shift, index1, index2):
        self.shift = shift
        self.index1 = index1
        self.index2 = index2

    @property
    def index1_width(self):
        return _width(max(self.index1))

    @property
    def index2_width(self):
        return _width(max(self.index2))

    @property
    def size(self):
        return len(self.index1) * self.index1_width + len(self.index2) * self.index2_width

    def values(self):
        shift, index2 = self.shift, self.index2
        result = []
        for block in self.index1:
            result.extend(index2[block << shift:(block + 1) << shift])
        return result


def _split(values, shift):
    block_size = 1 << shift
    packed = array("I", values).tobytes()
    stride = block_size * 4
    blocks = {}
    index1 = []
    index2 = []
    for start in range(0, len(packed), stride):
        block = packed[start:start + stride]
        number = blocks.get(block)
        if number is None:
            number = blocks[block] = len(blocks)
            index2.extend(array("I", block))
        index1.append(number)
    return TwoStage(shift, index1, index2)


def split_two_stage(values, what):
    """The two-stage form of values with the fewest bytes."""
    expect_equal(len(values), CODE_POINT_LIMIT, f"entries of the {what} table")
    best = min((_split(values, shift) for shift in SHIFTS), key=lambda t: (t.size, t.shift))
    expect(best.values() == list(values), f"the two-stage {what} table reads back every code point")
    return best


def character_records(ucd):
    """(category, combining class, flags) of every code point."""
    seconds = bytearray(CODE_POINT_LIMIT)
    for cp in ucd.composition_seconds():
        seconds[cp] = 1
    flags = 0
    # Each array holds 0 or 1 per byte, so shifting it by its bit keeps every byte apart.
    for bit, array_of in ((FLAG_ALPHABETIC, ucd.alphabetic_flags()), (FLAG_GRAPHEME_EXTEND, ucd.grapheme_extend_flags()),
                          (FLAG_NAME_CHAR, ucd.name_char_flags()), (FLAG_PRINTABLE, ucd.printable_flags()),
                          (FLAG_COMPOSITION_SECOND, seconds)):
        expect(max(array_of) <= 1, f"the flag array of bit 0x{bit:02X} holds 0 or 1")
        flags |= int.from_bytes(array_of, "little") * bit
    flags = flags.to_bytes(CODE_POINT_LIMIT, "little")
    return list(zip(ucd.general_categories(), ucd.combining_classes(), flags))


def build_records(per_code_point):
    """(distinct records in order of first use, number of the record of every code point)."""
    numbers = {}
    for record in per_code_point:
        if record not in numbers:
            numbers[record] = len(numbers)
    return list(numbers), [numbers[record] for record in per_code_point]


def build_decompositions(ucd):
    """(data words, offset of every code point): equal mappings are stored once."""
    data = [0]  # offset 0 means "no mapping"
    offsets = {}
    per_code_point = [0] * CODE_POINT_LIMIT
    for cp, (compatibility, mapping) in ucd.decomposition_items():
        expect(not HANGUL_S_BASE <= cp < HANGUL_S_BASE + HANGUL_S_COUNT,
               f"Hangul syllable U+{cp:04X} has no table decomposition")
        expect(1 <= len(mapping) <= WORD_LENGTH_MASK, f"length of the decomposition of U+{cp:04X} fits its field")
        key = (compatibility, mapping)
        offset = offsets.get(key)
        if offset is None:
            offset = offsets[key] = len(data)
            header = mapping[0] | len(mapping) << WORD_LENGTH_SHIFT | (WORD_COMPATIBILITY if compatibility else 0)
            data.append(header)
            data.extend(mapping[1:])
        per_code_point[cp] = offset
    return data, per_code_point


def decomposition_depth(ucd):
    """The longest chain of mappings that a decomposition follows."""
    depth = {}

    def of(cp):
        if cp not in depth:
            entry = ucd.decomposition(cp)
            depth[cp] = None  # a mapping that reached itself again would stop here
            depth[cp] = 0 if entry is None else 1 + max(of(part) for part in entry[1])
        expect(depth[cp] is not None, f"the decomposition of U+{cp:04X} does not contain itself")
        return depth[cp]

    return max(of(cp) for cp, _ in ucd.decomposition_items())


def _read_decomposition(data, offset):
    header = data[offset]
    length = header >> WORD_LENGTH_SHIFT & WORD_LENGTH_MASK
    mapping = (header & WORD_CODE_POINT_MASK,) + tuple(data[offset + 1:offset + length])
    return bool(header & WORD_COMPATIBILITY), mapping


def check_tables(ucd, per_code_point, records, record_split, data, decomposition_split, pairs):
    record_of = record_split.values()
    expect([records[n] for n in record_of] == per_code_point, "every character record reads back")
    expect(per_code_point[0x301] == ("Mn", 230, FLAG_ALPHABETIC * 0 | FLAG_GRAPHEME_EXTEND | FLAG_NAME_CHAR
                                      | FLAG_PRINTABLE | FLAG_COMPOSITION_SECOND),
           "the record of U+0301 is a printable, name-forming, composing Grapheme_Extend mark of class 230")
    offset_of = decomposition_split.values()
    items = ucd.decomposition_items()
    expect_equal(sum(1 for offset in offset_of if offset), len(items), "code points with a decomposition offset")
    for cp, entry in items:
        expect(_read_decomposition(data, offset_of[cp]) == entry, f"the decomposition of U+{cp:04X} reads back")
    for cp in range(0x80):
        _, ccc, flags = per_code_point[cp]
        expect(ccc == 0 and offset_of[cp] == 0 and not flags & FLAG_COMPOSITION_SECOND,
               f"ASCII U+{cp:04X} is a starter that neither decomposes nor composes")
    keys = list(pairs)
    expect(keys == sorted(keys), "composition pairs are sorted by first and second")
    for (first, second), composite in pairs.items():
        expect(per_code_point[second][2] & FLAG_COMPOSITION_SECOND, f"U+{second:04X} is marked as a composition second")
        expect(ucd.decomposition(composite) == (False, (first, second)),
               f"composite U+{composite:04X} decomposes canonically into its pair")


def _record_rows(records):
    return [(f"GeneralCategory::{category}", ccc, f"0x{flags:02X}") for category, ccc, flags in records]


def emit(ucd, sources):
    per_code_point = character_records(ucd)
    records, record_numbers = build_records(per_code_point)
    record_split = split_two_stage(record_numbers, "character record")
    data, offsets = build_decompositions(ucd)
    expect(len(data) < 0x10000, f"decomposition offsets fit 16 bits ({len(data)} words)")
    decomposition_split = split_two_stage(offsets, "decomposition offset")
    pairs = ucd.composition_pairs()
    depth = decomposition_depth(ucd)
    check_tables(ucd, per_code_point, records, record_split, data, decomposition_split, pairs)
    expect(len(records) < 0x10000, "record numbers fit 16 bits")

    record_bytes = len(records) * 3
    data_bytes = len(data) * 4
    pair_bytes = len(pairs) * 12
    total = record_split.size + record_bytes + decomposition_split.size + data_bytes + pair_bytes
    comment = cpp_writer.source_comment(sources)

    def declare(name, table):
        return (f"inline constexpr unsigned k{name}Shift = {table.shift};\n"
                f"extern const {_C_TYPES[table.index1_width]} k{name}Index1[{len(table.index1)}];\n"
                f"extern const {_C_TYPES[table.index2_width]} k{name}Index2[{len(table.index2)}];\n")

    def define(name, table):
        return (f"const {_C_TYPES[table.index1_width]} k{name}Index1[{len(table.index1)}] = {{\n"
                f"{cpp_writer.integer_rows(table.index1, 24)}\n}};\n\n"
                f"const {_C_TYPES[table.index2_width]} k{name}Index2[{len(table.index2)}] = {{\n"
                f"{cpp_writer.integer_rows(table.index2, 24)}\n}};\n")

    header = comment + f"""
#pragma once

#include <cstdint>

#include "database/unicode_layout.hpp"

namespace scan::db::generated {{

// Sizes in bytes: character records {record_split.size} (index) + {record_bytes} (records),
// decompositions {decomposition_split.size} (index) + {data_bytes} (data), compositions {pair_bytes};
// {total} in all.

{declare("Character", record_split)}inline constexpr std::uint32_t kCharacterRecordCount = {len(records)};
extern const CharacterRecord kCharacterRecords[kCharacterRecordCount];

{declare("Decomposition", decomposition_split)}inline constexpr std::uint32_t kDecompositionDataSize = {len(data)};
extern const std::uint32_t kDecompositionData[kDecompositionDataSize];
// The longest chain of mappings that one decomposition follows.
inline constexpr unsigned kDecompositionDepth = {depth};

inline constexpr std::uint32_t kCompositionPairCount = {len(pairs)};
extern const CompositionPair kCompositionPairs[kCompositionPairCount];

}}  // namespace scan::db::generated
"""
    flag_checks = "\n".join(f"static_assert(character_flag::{name} == 0x{bit:02X});" for bit, name in FLAG_NAMES.items())
    body = comment + f"""
#include "database/generated/unicode_tables.hpp"

namespace scan::db::generated {{

{flag_checks}
static_assert(decomposition_word::code_point_mask == 0x{WORD_CODE_POINT_MASK:X});
static_assert(decomposition_word::length_shift == {WORD_LENGTH_SHIFT});
static_assert(decomposition_word::length_mask == 0x{WORD_LENGTH_MASK:X});
static_assert(decomposition_word::compatibility == 0x{WORD_COMPATIBILITY:X});

{define("Character", record_split)}
const CharacterRecord kCharacterRecords[kCharacterRecordCount] = {{
{cpp_writer.struct_rows(_record_rows(records), 3)}
}};

{define("Decomposition", decomposition_split)}
const std::uint32_t kDecompositionData[kDecompositionDataSize] = {{
{cpp_writer.integer_rows((f"0x{word:X}" for word in data), 10)}
}};

const CompositionPair kCompositionPairs[kCompositionPairCount] = {{
{cpp_writer.struct_rows([(f"0x{a:04X}", f"0x{b:04X}", f"0x{c:04X}") for (a, b), c in pairs.items()], 4)}
}};

}}  // namespace scan::db::generated
"""
    return {"unicode_tables.hpp": header, "unicode_tables.cpp": body}
