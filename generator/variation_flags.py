"""The variation flag of each record: 1 where emojize may force a presentation.

A record is flagged when its text is one code point, alone or followed by
U+FE0F, and that code point has standardized variation sequences (a text
style with U+FE0E and an emoji style with U+FE0F).
"""

import cpp_writer
from checks import expect, expect_equal

VARIATION_SEQUENCES = "unicode/ucd-17.0.0/emoji-variation-sequences.txt"
SOURCES = [f"{VARIATION_SEQUENCES} (UCD 17.0.0)"]

VS15 = 0xFE0E
VS16 = 0xFE0F

# Code points held twice (with U+FE0F and alone) and once (alone), as examples.
STORED_TWICE = (0x00A9, 0x2764, 0x263A, 0x1F170)
STORED_ONCE = (0x2652, 0x231A, 0x1F21A, 0x1F44D, 0x1F47D, 0x1F691)
NOT_FLAGGED = ((0x31, VS16, 0x20E3), (0x1F600,), (0x1F947,), *((c,) for c in range(0x1F3FB, 0x1F400)))


def parse(path):
    """The code points that have both standardized variation sequences."""
    styles = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            sequence = [int(h, 16) for h in line.split(";")[0].split()]
            expect(len(sequence) == 2 and sequence[1] in (VS15, VS16),
                   f"{path} line {number} is a code point and a variation selector")
            styles.setdefault(sequence[0], set()).add(sequence[1])
    expect(all(s == {VS15, VS16} for s in styles.values()), "every code point has both variation sequences")
    return set(styles)


def build(table, data):
    code_points = parse(data / VARIATION_SEQUENCES)
    expect_equal(len(code_points), 371, "code points with variation sequences")
    flags = [1 if r.code_points[0] in code_points and r.code_points[1:] in ((), (VS16,)) else 0
             for r in table.records]
    check(table, flags)
    return flags


def check(table, flags):
    expect_equal(sum(flags), 566, "flagged records")
    flagged_by_code_point = {}
    for r, flag in zip(table.records, flags):
        if flag:
            flagged_by_code_point.setdefault(r.code_points[0], []).append(r.code_points)
    twice = [cp for cp, texts in flagged_by_code_point.items() if len(texts) == 2]
    once = [cp for cp, texts in flagged_by_code_point.items() if len(texts) == 1]
    expect_equal(len(twice), 207, "flagged code points stored twice")
    expect_equal(len(once), 152, "flagged code points stored once")
    expect(all(sorted(flagged_by_code_point[cp]) == [(cp,), (cp, VS16)] for cp in twice),
           "a code point stored twice is stored alone and with U+FE0F")
    expect(all(flagged_by_code_point[cp] == [(cp,)] for cp in once), "a code point stored once is stored alone")
    by_text = {r.code_points: eid for eid, r in enumerate(table.records)}
    for cp in STORED_TWICE:
        expect(cp in twice, f"U+{cp:04X} is flagged twice")
    for cp in STORED_ONCE:
        expect(cp in once, f"U+{cp:04X} is flagged once")
    for cps in NOT_FLAGGED:
        expect_equal(flags[by_text[cps]], 0, f"variation flag of {' '.join(f'U+{c:04X}' for c in cps)}")


def emit(flags, sources):
    header = cpp_writer.source_comment(sources) + """
#pragma once

#include <cstdint>

#include "database/generated/emoji_columns.hpp"

namespace scan::db::generated {

// 1 where the record is a code point with standardized variation sequences,
// alone or followed by U+FE0F; 0 elsewhere.
extern const std::uint8_t kVariationFlags[kRecordCount];

}  // namespace scan::db::generated
"""
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/variation_flags.hpp"

namespace scan::db::generated {{

const std::uint8_t kVariationFlags[kRecordCount] = {{
{cpp_writer.integer_rows(flags, 32)}
}};

}}  // namespace scan::db::generated
"""
    return {"variation_flags.hpp": header, "variation_flags.cpp": body}
