"""The emoji table: records, groups, English names and the record order.

Read from the emoji test data of emoji 17.0. Each fully-qualified or component
line opens a group; the minimally-qualified and unqualified lines that follow it
belong to it. Groups are ordered by their English name, code point by code
point; records keep the file order inside their group.
"""

import re
from dataclasses import dataclass

import cpp_writer
from checks import expect, expect_equal

STATUS_CODES = {
    "component": 1,
    "fully-qualified": 2,
    "minimally-qualified": 3,
    "unqualified": 4,
}
STATUS_NAMES = {1: "component", 2: "fully_qualified", 3: "minimally_qualified", 4: "unqualified"}

VERSIONS = ("0.6", "0.7", "1.0", "2.0", "3.0", "4.0", "5.0", "11.0", "12.0", "12.1",
            "13.0", "13.1", "14.0", "15.0", "15.1", "16.0", "17.0")

VS16 = 0xFE0F
VS15 = 0xFE0E

_LINE = re.compile(
    r"^(?P<cps>[0-9A-F ]+?)\s*;\s*(?P<status>[a-z-]+)\s*#\s*(?P<emoji>\S+)\s+E(?P<version>\d+\.\d+)\s+(?P<name>.+)$")


@dataclass
class Record:
    code_points: tuple
    status: int
    version: str
    source_name: str  # the test data's name of the record's own line

    @property
    def text(self):
        return "".join(map(chr, self.code_points))


@dataclass
class Group:
    english_name: str  # stored form, with colons
    records: list

    @property
    def primary(self):
        return self.records[0]


def parse_test_data(path):
    """The records of the test data, in file order."""
    records = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            m = _LINE.match(line)
            expect(m is not None, f"unparsable line in {path}: {line!r}")
            cps = tuple(int(h, 16) for h in m["cps"].split())
            expect(m["emoji"] == "".join(map(chr, cps)), f"emoji column disagrees with code points: {line!r}")
            expect(m["status"] in STATUS_CODES, f"unknown status in {line!r}")
            records.append(Record(cps, STATUS_CODES[m["status"]], m["version"], m["name"]))
    return records


def english_stored_name(source_name):
    """The stored English name of a group whose first line has this name."""
    name = source_name
    if name.startswith("flag: "):
        name = name[len("flag: "):]
    for deleted in (":", ",", "\u201c", "\u201d"):
        name = name.replace(deleted, "")
    return ":" + name.replace(" ", "_") + ":"


def _sort_key(stored_name):
    # Code point order; a prefix sorts first, which str comparison already gives.
    return stored_name[1:-1]


def build_groups(records):
    """Attach each unqualified or minimally-qualified line to the group opened before it."""
    groups = []
    for record in records:
        if record.status in (1, 2):
            groups.append(Group(english_stored_name(record.source_name), [record]))
        else:
            expect(bool(groups), "a qualified-less record precedes every group")
            groups[-1].records.append(record)
    groups.sort(key=lambda g: _sort_key(g.english_name))
    return groups


def _without(cps, positions):
    return tuple(c for i, c in enumerate(cps) if i not in positions)


def check_groups(groups):
    expect_equal(len(groups), 3953, "number of groups")
    names = [g.english_name for g in groups]
    expect_equal(len(set(names)), len(names), "distinct English names")
    shapes = {}
    for g in groups:
        first = g.primary
        expect(first.status in (1, 2), f"group {g.english_name} starts with its qualified record")
        selectors = [i for i, c in enumerate(first.code_points) if c == VS16]
        expect(len(selectors) <= 2, f"group {g.english_name} has at most two U+FE0F")
        # The sets of selector positions each further record lacks, in file order.
        removed_sets = [set()]
        if selectors:
            removed_sets.append({selectors[0]})
        if len(selectors) == 2:
            removed_sets += [{selectors[1]}, set(selectors)]
        expect_equal([r.code_points for r in g.records],
                     [_without(first.code_points, removed) for removed in removed_sets],
                     f"records of group {g.english_name}")
        shapes[len(g.records)] = shapes.get(len(g.records), 0) + 1
        for r, removed in zip(g.records[1:], removed_sets[1:]):
            expect_equal(r.version, first.version, f"version within group {g.english_name}")
            expected_status = 4 if 1 in removed else 3
            expect_equal(r.status, expected_status, f"status of {r.code_points} in {g.english_name}")
    expect_equal(shapes, {1: 2773, 2: 1134, 4: 46}, "group shapes (records per group: groups)")


# The records by version and status: component, fully, minimally, unqualified.
VERSION_STATUS_TABLE = {
    "0.6": (0, 719, 0, 74), "0.7": (0, 139, 0, 115), "1.0": (5, 485, 0, 22),
    "2.0": (0, 286, 7, 4), "3.0": (0, 157, 0, 0), "4.0": (0, 598, 412, 20),
    "5.0": (0, 239, 100, 0), "11.0": (4, 157, 25, 2), "12.0": (0, 230, 36, 0),
    "12.1": (0, 168, 18, 0), "13.0": (0, 117, 26, 3), "13.1": (0, 217, 203, 2),
    "14.0": (0, 112, 0, 0), "15.0": (0, 31, 0, 0), "15.1": (0, 118, 182, 1),
    "16.0": (0, 8, 0, 0), "17.0": (0, 163, 20, 0),
}

# EmojiId, code points, status, version, English name.
TELLING_ROWS = (
    (0, (0x1F947,), 2, "3.0", ":1st_place_medal:"),
    (5, (0x1F170, 0xFE0F), 2, "0.6", ":A_button_(blood_type):"),
    (6, (0x1F170,), 4, "0.6", ":A_button_(blood_type):"),
    (728, (0x1F468, 0x200D, 0x2764, 0xFE0F, 0x200D, 0x1F468), 2, "2.0", ":couple_with_heart_man_man:"),
    (729, (0x1F468, 0x200D, 0x2764, 0x200D, 0x1F468), 3, "2.0", ":couple_with_heart_man_man:"),
    (1116, (0x1F441, 0xFE0F, 0x200D, 0x1F5E8, 0xFE0F), 2, "2.0", ":eye_in_speech_bubble:"),
    (1117, (0x1F441, 0x200D, 0x1F5E8, 0xFE0F), 4, "2.0", ":eye_in_speech_bubble:"),
    (1118, (0x1F441, 0xFE0F, 0x200D, 0x1F5E8), 3, "2.0", ":eye_in_speech_bubble:"),
    (1119, (0x1F441, 0x200D, 0x1F5E8), 4, "2.0", ":eye_in_speech_bubble:"),
    (1543, (0x23, 0xFE0F, 0x20E3), 2, "0.6", ":keycap_#:"),
    (1544, (0x23, 0x20E3), 4, "0.6", ":keycap_#:"),
    (1843, (0x1F3FB,), 1, "1.0", ":light_skin_tone:"),
    (3902, (0x263A, 0xFE0F), 2, "0.6", ":smiling_face:"),
    (3903, (0x263A,), 4, "0.6", ":smiling_face:"),
    (5224, (0x1F1E6, 0x1F1FD), 2, "2.0", ":Åland_Islands:"),
)


class EmojiTable:
    """Records numbered by EmojiId, with the group each belongs to."""

    def __init__(self, groups):
        self.groups = groups
        self.records = [r for g in groups for r in g.records]
        self.group_of = [gi for gi, g in enumerate(groups) for _ in g.records]
        self.english_name = [groups[gi].english_name for gi in self.group_of]
        # EmojiId of the primary record of each record's group.
        firsts = []
        next_id = 0
        for g in groups:
            firsts.append(next_id)
            next_id += len(g.records)
        self.primary_of = [firsts[gi] for gi in self.group_of]
        self.primary_ids = firsts

    def __len__(self):
        return len(self.records)


def check_table(table):
    records = table.records
    expect_equal(len(records), 5225, "number of records")
    texts = [r.text for r in records]
    expect_equal(len(set(texts)), len(texts), "distinct record texts")
    for r in records:
        expect(1 <= len(r.code_points) <= 10, f"record {r.code_points} has 1 to 10 code points")
        expect(len(r.text.encode()) <= 35, f"record {r.code_points} has at most 35 bytes")
        expect(VS15 not in r.code_points, f"record {r.code_points} holds no U+FE0E")
        expect(any(c >= 0x80 for c in r.code_points), f"record {r.code_points} is not all ASCII")
        expect(r.version in VERSIONS, f"version {r.version} is one of the 17 emoji versions")
    ascii_first = [r for r in records if r.code_points[0] < 0x80]
    expect_equal(len(ascii_first), 24, "records that begin with an ASCII character")
    keycap_bases = [ord(c) for c in "#*0123456789"]
    expect_equal(sorted(r.code_points for r in ascii_first),
                 sorted([(b, VS16, 0x20E3) for b in keycap_bases] + [(b, 0x20E3) for b in keycap_bases]),
                 "the records that begin with ASCII are the keycaps")
    components = sorted((r.code_points, r.version) for r in records if r.status == 1)
    expect_equal(components,
                 [((c,), "1.0") for c in range(0x1F3FB, 0x1F400)] + [((c,), "11.0") for c in range(0x1F9B0, 0x1F9B4)],
                 "the component records")
    counts = {}
    for r in records:
        row = counts.setdefault(r.version, [0, 0, 0, 0])
        row[r.status - 1] += 1
    expect_equal({v: tuple(c) for v, c in counts.items()}, VERSION_STATUS_TABLE, "records by version and status")
    for eid, cps, status, version, name in TELLING_ROWS:
        r = records[eid]
        expect_equal((r.code_points, r.status, r.version, table.english_name[eid]),
                     (cps, status, version, name), f"telling row {eid}")
    longest = max(len(n.encode()) for n in table.english_name)
    expect_equal(longest, 78, "bytes of the longest English name")


def load(path):
    records = parse_test_data(path)
    groups = build_groups(records)
    check_groups(groups)
    table = EmojiTable(groups)
    check_table(table)
    return table


def emit(table, pool, sources):
    """The record columns; the emoji texts go first into the pool, back to back."""
    ranges = [pool.append(r.text) for r in table.records]
    expect_equal(ranges[0][0], 0, "the text of record 0 starts the pool")
    expect_equal(ranges[-1][1], 63737, "end of the emoji texts in the pool")
    expect(all(a[1] == b[0] for a, b in zip(ranges, ranges[1:])), "emoji texts lie back to back")
    english = [pool.intern(n) for n in table.english_name]
    versions = sorted(set(r.version for r in table.records), key=lambda v: tuple(map(int, v.split("."))))
    header = cpp_writer.source_comment(sources) + f"""
#pragma once

#include <cstdint>

#include "database/layout.hpp"

namespace scan::db::generated {{

inline constexpr std::uint32_t kRecordCount = {len(table.records)};
inline constexpr std::uint32_t kGroupCount = {len(table.groups)};
inline constexpr std::uint32_t kEmojiTextsEnd = {ranges[-1][1]};
inline constexpr std::uint32_t kLongestEnglishName = {max(e - s for s, e in english)};

extern const TextRange kEmojiText[kRecordCount];
extern const std::uint8_t kEmojiStatus[kRecordCount];
extern const double kEmojiVersion[kRecordCount];
extern const TextRange kEnglishName[kRecordCount];

}}  // namespace scan::db::generated
"""
    body = cpp_writer.source_comment(sources) + f"""
#include "database/generated/emoji_columns.hpp"

namespace scan::db::generated {{

const TextRange kEmojiText[kRecordCount] = {{
{cpp_writer.struct_rows(ranges)}
}};

// 1 component, 2 fully-qualified, 3 minimally-qualified, 4 unqualified.
const std::uint8_t kEmojiStatus[kRecordCount] = {{
{cpp_writer.integer_rows([r.status for r in table.records], 32)}
}};

// One of the emoji versions {", ".join(versions)}.
const double kEmojiVersion[kRecordCount] = {{
{cpp_writer.integer_rows((r.version for r in table.records), 16)}
}};

const TextRange kEnglishName[kRecordCount] = {{
{cpp_writer.struct_rows(english)}
}};

}}  // namespace scan::db::generated
"""
    return {"emoji_columns.hpp": header, "emoji_columns.cpp": body}
