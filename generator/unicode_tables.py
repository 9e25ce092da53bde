"""The Unicode character tables: properties, decompositions and compositions.

The layout is the one described in src/database/unicode_layout.hpp: two-stage
tables (index 1 of blocks, index 2 of deduplicated blocks) for the character
records and the decomposition offsets, a decomposition data array, and a
sorted pair table for canonical composition. Each split's shift is the one that
gives the fewest bytes. Every table is read back here, code point by code
point, and compared with the UCD before it is written.
"""

from array import array

from . import cpp_writer, facts
from .checks import expect, expect_equal
from .data_files import UCD_SOURCES
from .ucd import CODE_POINT_LIMIT, GENERAL_CATEGORIES, HANGUL_S_BASE, HANGUL_S_COUNT

# The bits of CharacterRecord.flags (character_flag), with what each means.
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
FLAG_NOTES = {
    FLAG_NAME_CHAR: "May stand inside an emoji name written between delimiters.",
    FLAG_PRINTABLE: "Shown as itself in a quoted text (letters, marks, symbols, U+0020, ...).",
    FLAG_COMPOSITION_SECOND: "Can be the second character of a canonical composition, Hangul included.",
}

# The decomposition header word (decomposition_word).
WORD_CODE_POINT_MASK = 0x1FFFFF
WORD_LENGTH_SHIFT = 21
WORD_LENGTH_MASK = 0x1F
WORD_COMPATIBILITY = 1 << 26

SHIFTS = range(3, 11)


def _width(largest):
    return 1 if largest < 0x100 else 2 if largest < 0x10000 else 4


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
            result.extend(index2[block << shift : (block + 1) << shift])
        return result


def _split(values, shift):
    block_size = 1 << shift
    packed = array("I", values).tobytes()
    stride = block_size * 4
    blocks = {}
    index1 = []
    index2 = []
    for start in range(0, len(packed), stride):
        block = packed[start : start + stride]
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
    for bit, array_of in (
        (FLAG_ALPHABETIC, ucd.alphabetic_flags()),
        (FLAG_GRAPHEME_EXTEND, ucd.grapheme_extend_flags()),
        (FLAG_NAME_CHAR, ucd.name_char_flags()),
        (FLAG_PRINTABLE, ucd.printable_flags()),
        (FLAG_COMPOSITION_SECOND, seconds),
    ):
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
        expect(
            not HANGUL_S_BASE <= cp < HANGUL_S_BASE + HANGUL_S_COUNT,
            f"Hangul syllable U+{cp:04X} has no table decomposition",
        )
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
    mapping = (header & WORD_CODE_POINT_MASK,) + tuple(data[offset + 1 : offset + length])
    return bool(header & WORD_COMPATIBILITY), mapping


def check_tables(ucd, per_code_point, records, record_split, data, decomposition_split, pairs):
    record_of = record_split.values()
    expect([records[n] for n in record_of] == per_code_point, "every character record reads back")
    category, ccc, flag_names = facts.RECORD_OF_U0301
    bits = sum(bit for bit, name in FLAG_NAMES.items() if name in flag_names)
    expect_equal(per_code_point[0x301], (category, ccc, bits), "the character record of U+0301")
    offset_of = decomposition_split.values()
    items = ucd.decomposition_items()
    expect_equal(sum(1 for offset in offset_of if offset), len(items), "code points with a decomposition offset")
    for cp, entry in items:
        expect(_read_decomposition(data, offset_of[cp]) == entry, f"the decomposition of U+{cp:04X} reads back")
    for cp in range(0x80):
        _, ccc, flags = per_code_point[cp]
        expect(
            ccc == 0 and offset_of[cp] == 0 and not flags & FLAG_COMPOSITION_SECOND,
            f"ASCII U+{cp:04X} is a starter that neither decomposes nor composes",
        )
    keys = list(pairs)
    expect(keys == sorted(keys), "composition pairs are sorted by first and second")
    for (first, second), composite in pairs.items():
        expect(per_code_point[second][2] & FLAG_COMPOSITION_SECOND, f"U+{second:04X} is marked as a composition second")
        expect(
            ucd.decomposition(composite) == (False, (first, second)),
            f"composite U+{composite:04X} decomposes canonically into its pair",
        )


def ascii_name_runs(ucd):
    """The ASCII name characters as (first, last) runs in increasing order."""
    flags = ucd.name_char_flags()
    ranges = []
    for cp in range(0x80):
        if not flags[cp]:
            continue
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1] = (ranges[-1][0], cp)
        else:
            ranges.append((cp, cp))
    # The name kernel takes the letters of either case as one range (bit 0x20 set).
    expect({(0x41, 0x5A), (0x61, 0x7A)} <= set(ranges), "the ASCII letters are two runs of name characters")
    return ranges


def latin1_name_char_words(ucd):
    """The name characters below U+0100 as four 64-bit words, bit cp & 63 of word cp >> 6."""
    flags = ucd.name_char_flags()
    return [sum(1 << bit for bit in range(64) if flags[word * 64 + bit]) for word in range(4)]


def _range_text(first, last):
    return chr(first) if first == last else f"{chr(first)} to {chr(last)}"


def emit_codes():
    """The header of the numbers that the character tables are written in."""
    hex_number = cpp_writer.hex_number
    flags = [
        cpp_writer.constant(name, hex_number(bit, 2), type="std::uint8_t", note=FLAG_NOTES.get(bit))
        for bit, name in FLAG_NAMES.items()
    ]
    word = [
        cpp_writer.constant("code_point_mask", hex_number(WORD_CODE_POINT_MASK)),
        cpp_writer.constant("length_shift", WORD_LENGTH_SHIFT, type="unsigned"),
        cpp_writer.constant("length_mask", hex_number(WORD_LENGTH_MASK)),
        cpp_writer.constant("compatibility", cpp_writer.power_of_two(WORD_COMPATIBILITY.bit_length() - 1)),
    ]
    return {
        "character_codes.hpp": cpp_writer.header(
            UCD_SOURCES[:1],
            [],
            [
                cpp_writer.enumeration(
                    "GeneralCategory",
                    "std::uint8_t",
                    GENERAL_CATEGORIES,
                    12,
                    note="The general categories, numbered in this order (Cn, no category, is 0).",
                ),
                cpp_writer.namespace("character_flag", flags, note="The bits of a character record's flags."),
                cpp_writer.namespace(
                    "decomposition_word",
                    word,
                    note="The header word of a decomposition: the first code point of the mapping, the number\n"
                    "of code points of the mapping, and a bit set for a compatibility mapping.",
                ),
            ],
        )
    }


def _two_stage(name, table):
    """The declarations and the definitions of a two-stage table: its shift and its two indexes."""
    indexes = [
        (f"k{name}Index1", table.index1, table.index1_width),
        (f"k{name}Index2", table.index2, table.index2_width),
    ]
    declarations = [cpp_writer.constant(f"k{name}Shift", table.shift, type="unsigned")]
    declarations += [
        cpp_writer.declaration(cpp_writer.unsigned_type(width), index_name, len(values))
        for index_name, values, width in indexes
    ]
    definitions = [
        cpp_writer.array(cpp_writer.unsigned_type(width), index_name, [len(values)], values, 24)
        for index_name, values, width in indexes
    ]
    return declarations, definitions


def emit(ucd):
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
    record_count, data_size, pair_count = "kCharacterRecordCount", "kDecompositionDataSize", "kCompositionPairCount"
    hex_number = cpp_writer.hex_number
    name_runs = ascii_name_runs(ucd)
    character_declarations, character_definitions = _two_stage("Character", record_split)
    decomposition_declarations, decomposition_definitions = _two_stage("Decomposition", decomposition_split)
    return cpp_writer.header_and_source(
        "unicode_tables",
        UCD_SOURCES,
        ["database/unicode_layout.hpp"],
        [
            cpp_writer.comment(
                f"Sizes in bytes: character records {record_split.size} (index) + {record_bytes} (records),\n"
                f"decompositions {decomposition_split.size} (index) + {data_bytes} (data), compositions {pair_bytes};\n"
                f"{total} in all."
            ),
            character_declarations
            + [
                cpp_writer.constant(record_count, len(records)),
                cpp_writer.declaration("CharacterRecord", "kCharacterRecords", record_count),
            ],
            decomposition_declarations
            + [
                cpp_writer.constant(data_size, len(data)),
                cpp_writer.declaration("std::uint32_t", "kDecompositionData", data_size),
                cpp_writer.constant(
                    "kDecompositionDepth",
                    depth,
                    type="unsigned",
                    note="The longest chain of mappings that one decomposition follows.",
                ),
            ],
            [
                cpp_writer.constant(pair_count, len(pairs)),
                cpp_writer.declaration("CompositionPair", "kCompositionPairs", pair_count),
            ],
            cpp_writer.constant_array(
                "kLatin1NameCharBits",
                [hex_number(w, 16) for w in latin1_name_char_words(ucd)],
                type="std::uint64_t",
                note="The name characters below U+0100: bit cp & 63 of word cp >> 6.",
            ),
            cpp_writer.constant_rows(
                "kAsciiNameRuns",
                [(hex_number(first, 2), hex_number(last, 2)) for first, last in name_runs],
                note="The ASCII name characters (character_flag::name_char), as runs (first, last): "
                + ", ".join(_range_text(first, last) for first, last in name_runs)
                + ".",
            ),
        ],
        [
            *character_definitions,
            cpp_writer.array(
                "CharacterRecord",
                "kCharacterRecords",
                [record_count],
                [
                    (cpp_writer.enumerator("GeneralCategory", category), ccc, hex_number(flags, 2))
                    for category, ccc, flags in records
                ],
                3,
            ),
            *decomposition_definitions,
            cpp_writer.array("std::uint32_t", "kDecompositionData", [data_size], [hex_number(w) for w in data], 10),
            cpp_writer.array(
                "CompositionPair",
                "kCompositionPairs",
                [pair_count],
                [(hex_number(a, 4), hex_number(b, 4), hex_number(c, 4)) for (a, b), c in pairs.items()],
                4,
            ),
        ],
    )
