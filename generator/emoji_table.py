"""The emoji table: records, groups, English names and the record order.

Read from the emoji test data of emoji 17.0. Each fully-qualified or component
line opens a group; the minimally-qualified and unqualified lines that follow it
belong to it. Groups are ordered by their English name, code point by code
point; records keep the file order inside their group.
"""

from dataclasses import dataclass

from . import cpp_writer, facts
from .checks import expect, expect_equal
from .code_points import VS15, VS16, string_of
from .data_files import EMOJI_SOURCES, EMOJI_TEST, emoji_test_lines

STATUS_CODES = {
    "component": 1,
    "fully-qualified": 2,
    "minimally-qualified": 3,
    "unqualified": 4,
}


@dataclass
class Record:
    code_points: tuple
    status: int
    version: str
    source_name: str  # the test data's name of the record's own line

    @property
    def text(self):
        return string_of(*self.code_points)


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
    for cps, status, version, name in emoji_test_lines(path, versioned=True):
        expect(status in STATUS_CODES, f"the status {status!r} of {cps} in {path} is one of {', '.join(STATUS_CODES)}")
        records.append(Record(cps, STATUS_CODES[status], version, name))
    return records


def english_stored_name(source_name):
    """The stored English name of a group whose first line has this name."""
    name = source_name
    if name.startswith("flag: "):
        name = name[len("flag: ") :]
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
    expect_equal(len(groups), facts.GROUPS, "number of groups")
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
        expect_equal(
            [r.code_points for r in g.records],
            [_without(first.code_points, removed) for removed in removed_sets],
            f"records of group {g.english_name}",
        )
        shapes[len(g.records)] = shapes.get(len(g.records), 0) + 1
        for r, removed in zip(g.records[1:], removed_sets[1:]):
            expect_equal(r.version, first.version, f"version within group {g.english_name}")
            expected_status = 4 if 1 in removed else 3
            expect_equal(r.status, expected_status, f"status of {r.code_points} in {g.english_name}")
    expect_equal(shapes, facts.GROUP_SHAPES, "group shapes (records per group: groups)")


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
        self._ids = None

    def __len__(self):
        return len(self.records)

    def id_of(self, code_points):
        """The EmojiId of the record with these code points; None when none has them."""
        if self._ids is None:
            self._ids = {r.code_points: eid for eid, r in enumerate(self.records)}
        return self._ids.get(tuple(code_points))


def check_table(table):
    records = table.records
    expect_equal(len(records), facts.RECORDS, "number of records")
    texts = [r.text for r in records]
    expect_equal(len(set(texts)), len(texts), "distinct record texts")
    for r in records:
        expect(
            1 <= len(r.code_points) <= facts.MOST_CODE_POINTS,
            f"record {r.code_points} has 1 to {facts.MOST_CODE_POINTS} code points",
        )
        expect(len(r.text.encode()) <= facts.MOST_BYTES, f"record {r.code_points} has at most {facts.MOST_BYTES} bytes")
        expect(VS15 not in r.code_points, f"record {r.code_points} holds no U+{VS15:04X}")
        expect(any(c >= 0x80 for c in r.code_points), f"record {r.code_points} is not all ASCII")
        expect(r.version in facts.VERSIONS, f"version {r.version} is one of the {len(facts.VERSIONS)} emoji versions")
    expect_equal(
        sorted(r.code_points for r in records if r.code_points[0] < 0x80),
        facts.ASCII_FIRST_RECORDS,
        "the records that begin with ASCII are the keycaps",
    )
    components = sorted((r.code_points, r.version) for r in records if r.status == 1)
    expect_equal(components, facts.COMPONENTS, "the component records")
    counts = {}
    for r in records:
        row = counts.setdefault(r.version, [0, 0, 0, 0])
        row[r.status - 1] += 1
    expect_equal(
        {v: tuple(c) for v, c in counts.items()}, facts.RECORDS_BY_VERSION_AND_STATUS, "records by version and status"
    )
    for eid, cps, status, version, name in facts.TELLING_ROWS:
        r = records[eid]
        expect_equal(
            (r.code_points, r.status, r.version, table.english_name[eid]),
            (cps, status, version, name),
            f"telling row {eid}",
        )
    longest = max(len(n.encode()) for n in table.english_name)
    expect_equal(longest, facts.LONGEST_ENGLISH_NAME_BYTES, "bytes of the longest English name")


def load(data):
    records = parse_test_data(data / EMOJI_TEST)
    groups = build_groups(records)
    check_groups(groups)
    table = EmojiTable(groups)
    check_table(table)
    return table


def emit(table, pool):
    """The record columns; the emoji texts go first into the pool, back to back."""
    ranges = [pool.append(r.text) for r in table.records]
    expect_equal(ranges[0][0], 0, "the text of record 0 starts the pool")
    expect_equal(ranges[-1][1], facts.EMOJI_TEXTS_END, "end of the emoji texts in the pool")
    expect(all(a[1] == b[0] for a, b in zip(ranges, ranges[1:])), "emoji texts lie back to back")
    # The English names lead the names in the pool; the printed names and the name map refer to them.
    for name in table.english_name:
        pool.intern(name)
    versions = sorted(set(r.version for r in table.records), key=lambda v: tuple(map(int, v.split("."))))
    count = "kRecordCount"
    return cpp_writer.header_and_source(
        "emoji_columns",
        EMOJI_SOURCES,
        ["database/layout.hpp"],
        [
            cpp_writer.constant(count, len(table.records)),
            cpp_writer.enumeration(
                "EmojiStatus",
                "std::uint8_t",
                [f"{status.replace('-', '_')} = {code}" for status, code in STATUS_CODES.items()],
                1,
                note="The codes of kEmojiStatus.",
            ),
            [
                cpp_writer.declaration("TextRange", "kEmojiText", count),
                cpp_writer.declaration("std::uint8_t", "kEmojiStatus", count),
                cpp_writer.declaration("double", "kEmojiVersion", count),
            ],
        ],
        [
            cpp_writer.array("TextRange", "kEmojiText", [count], ranges, 4),
            cpp_writer.array(
                "std::uint8_t",
                "kEmojiStatus",
                [count],
                [r.status for r in table.records],
                32,
                note="Codes of EmojiStatus.",
            ),
            cpp_writer.array(
                "double",
                "kEmojiVersion",
                [count],
                [r.version for r in table.records],
                16,
                note=f"One of the emoji versions {', '.join(versions)}.",
            ),
        ],
    )
