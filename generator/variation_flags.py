"""The variation flag of each record: 1 where emojize may force a presentation.

A record is flagged when its text is one code point, alone or followed by
U+FE0F, and that code point has standardized variation sequences (a text
style with U+FE0E and an emoji style with U+FE0F).
"""

from . import cpp_writer, facts
from .checks import expect, expect_equal
from .code_points import VS15, VS16
from .data_files import EMOJI_SOURCES, VARIATION_SEQUENCES, VARIATION_SOURCES, data_lines, require


def parse(path):
    """The code points that have both standardized variation sequences."""
    styles = {}
    for fields, number in data_lines(require(path, "variation sequence data")):
        sequence = [int(h, 16) for h in fields[0].split()]
        expect(
            len(sequence) == 2 and sequence[1] in (VS15, VS16),
            f"{path} line {number} is a code point and a variation selector",
        )
        styles.setdefault(sequence[0], set()).add(sequence[1])
    expect(all(s == {VS15, VS16} for s in styles.values()), "every code point has both variation sequences")
    return set(styles)


def build(table, data):
    code_points = parse(data / VARIATION_SEQUENCES)
    expect_equal(len(code_points), facts.CODE_POINTS_WITH_VARIATION_SEQUENCES, "code points with variation sequences")
    flags = [1 if r.code_points[0] in code_points and r.code_points[1:] in ((), (VS16,)) else 0 for r in table.records]
    check(table, flags)
    return flags


def check(table, flags):
    expect_equal(sum(flags), facts.FLAGGED_RECORDS, "flagged records")
    flagged_by_code_point = {}
    for r, flag in zip(table.records, flags):
        if flag:
            flagged_by_code_point.setdefault(r.code_points[0], []).append(r.code_points)
    twice = [cp for cp, texts in flagged_by_code_point.items() if len(texts) == 2]
    once = [cp for cp, texts in flagged_by_code_point.items() if len(texts) == 1]
    expect_equal(len(twice), facts.FLAGGED_STORED_TWICE, "flagged code points stored twice")
    expect_equal(len(once), facts.FLAGGED_STORED_ONCE, "flagged code points stored once")
    expect(
        all(sorted(flagged_by_code_point[cp]) == [(cp,), (cp, VS16)] for cp in twice),
        "a code point stored twice is stored alone and with U+FE0F",
    )
    expect(all(flagged_by_code_point[cp] == [(cp,)] for cp in once), "a code point stored once is stored alone")
    for cp in facts.EXAMPLES_STORED_TWICE:
        expect(cp in twice, f"U+{cp:04X} is flagged twice")
    for cp in facts.EXAMPLES_STORED_ONCE:
        expect(cp in once, f"U+{cp:04X} is flagged once")
    for cps in facts.EXAMPLES_NOT_FLAGGED:
        expect_equal(flags[table.id_of(cps)], 0, f"variation flag of {' '.join(f'U+{c:04X}' for c in cps)}")


def emit(flags):
    return cpp_writer.header_and_source(
        "variation_flags",
        EMOJI_SOURCES + VARIATION_SOURCES,
        [cpp_writer.generated("emoji_columns.hpp")],
        [
            cpp_writer.declaration(
                "std::uint8_t",
                "kVariationFlags",
                "kRecordCount",
                note="1 where the record is a code point with standardized variation sequences,\n"
                "alone or followed by U+FE0F; 0 elsewhere.",
            ),
        ],
        [
            cpp_writer.array("std::uint8_t", "kVariationFlags", ["kRecordCount"], flags, 32),
        ],
    )
