"""The alias lists: alternative English names per group.

Candidates are taken in this order, and a name belongs to the first group that
claims it:
1. every two-letter regional flag but the United Nations flag: flag_for_ and
   the region's name, as emoji 4.0 named it where it had the flag (older names
   such as Turkey), otherwise as the English name gives it;
2. gemoji's short names, the 2014 list and then the current one; within one
   emoji, the names of a-z, 0-9 and underscore first, then the others;
3. the English name lower-cased with every run of other characters made one
   underscore, where that differs from the English name and the English name
   has only ASCII letters and digits and no # or *.
A candidate equal to its own group's English name, or already in its list, is
dropped. Every record of a group carries the group's list.
"""

import re

from . import facts
from .checks import expect, expect_equal
from .code_points import is_regional_flag, without_vs16
from .data_files import EMOJI_4_TEST, GEMOJI_LISTS, emoji_test_lines, read_json
from .emoji_table import english_stored_name

UNITED_NATIONS = (0x1F1FA, 0x1F1F3)
FLAG_FOR = "flag_for_"

_PLAIN_SHORT_NAME = re.compile(r"[a-z0-9_]+")
_NOT_LOWER_ALNUM = re.compile(r"[^a-z0-9]+")


class Aliases:
    """lists[g]: the alias names of group g, in order, with colons."""

    def __init__(self, lists, unmatched_gemoji):
        self.lists = lists
        self.unmatched_gemoji = unmatched_gemoji


def _old_region_names(data):
    """Two regional indicators -> the region's name in emoji 4.0, in stored form without colons.
    The lines of the emoji 4.0 test data carry no version."""
    return {
        cps: english_stored_name(name)[1:-1]
        for cps, status, _, name in emoji_test_lines(data / EMOJI_4_TEST, versioned=False)
        if status == "fully-qualified" and is_regional_flag(cps)
    }


def _flag_candidates(table, data):
    old_names = _old_region_names(data)
    candidates = []
    for g, group in enumerate(table.groups):
        cps = group.primary.code_points
        if not is_regional_flag(cps) or cps == UNITED_NATIONS:
            continue
        region = old_names.get(cps, group.english_name[1:-1])
        candidates.append((g, ":" + FLAG_FOR + region + ":"))
    return candidates, old_names


def _gemoji_candidates(table, data):
    by_text = {}
    by_bare_text = {}
    for g, group in enumerate(table.groups):
        for record in group.records:
            by_text[record.text] = g
        bare = without_vs16(group.primary.text)
        expect(by_bare_text.setdefault(bare, g) == g, f"{group.english_name}: no other group has the same bare text")
    candidates = []
    unmatched = []
    for name in GEMOJI_LISTS:
        for entry in read_json(data / name, "alias list"):
            text = entry.get("emoji")
            if text is None:
                continue  # a custom image of gemoji, no emoji
            g = by_text.get(text, by_bare_text.get(without_vs16(text)))
            if g is None:
                unmatched.append((name, text, tuple(entry["aliases"])))
                continue
            plain = [a for a in entry["aliases"] if _PLAIN_SHORT_NAME.fullmatch(a)]
            others = [a for a in entry["aliases"] if not _PLAIN_SHORT_NAME.fullmatch(a)]
            candidates.extend((g, ":" + a + ":") for a in plain + others)
    return candidates, unmatched


def _lower_case_candidates(table, ucd):
    candidates = []
    for g, group in enumerate(table.groups):
        inner = group.english_name[1:-1]
        if "#" in inner or "*" in inner:
            continue
        if any(ord(c) >= 0x80 and ucd.general_category(ord(c))[0] in "LN" for c in inner):
            continue
        lowered = _NOT_LOWER_ALNUM.sub("_", inner.lower()).strip("_")
        candidates.append((g, ":" + lowered + ":"))
    return candidates


def build(table, data, forms):
    flags, old_names = _flag_candidates(table, data)
    gemoji, unmatched = _gemoji_candidates(table, data)
    lower_case = _lower_case_candidates(table, forms.ucd)
    owner = {}
    lists = [[] for _ in table.groups]
    for g, alias in flags + gemoji + lower_case:
        if alias == table.groups[g].english_name or alias in owner:
            continue
        owner[alias] = g
        lists[g].append(alias)
    aliases = Aliases(lists, unmatched)
    check(table, aliases, old_names, forms)
    return aliases


def check(table, aliases, old_names, forms):
    lists = aliases.lists
    english = {g.english_name: i for i, g in enumerate(table.groups)}
    seen = {}
    for g, names in enumerate(lists):
        for alias in names:
            expect(forms.is_valid(alias), f"alias {alias!r} of {table.groups[g].english_name} is a valid stored name")
            expect(alias != table.groups[g].english_name, f"alias {alias} differs from its group's English name")
            expect(seen.setdefault(alias, g) == g, f"alias {alias} belongs to one group")
        flag_for = [i for i, a in enumerate(names) if a.startswith(":" + FLAG_FOR)]
        expect(flag_for in ([], [0]), f"a flag_for alias of {table.groups[g].english_name} comes first, once")
    flags = [g for g, group in enumerate(table.groups) if is_regional_flag(group.primary.code_points)]
    expect_equal(len(flags), facts.REGIONAL_FLAGS, "two-letter regional flags")
    with_flag_for = [g for g in flags if lists[g] and lists[g][0].startswith(":" + FLAG_FOR)]
    expect_equal(len(with_flag_for), facts.REGIONAL_FLAGS_WITH_FLAG_FOR, "regional flags with a flag_for alias")
    expect_equal(len(old_names), facts.REGIONAL_FLAGS_IN_EMOJI_4, "two-letter regional flags in emoji 4.0")
    for name, expected in facts.ALIAS_LISTS.items():
        expect_equal(lists[english[name]], expected, f"aliases of {name}")
    for name, expected in facts.FIRST_ALIASES.items():
        expect_equal(lists[english[name]][:1], [expected], f"first alias of {name}")
    # Only gemoji's custom images and names of emoji the table lacks stay unplaced.
    expect(all(text for _, text, _ in aliases.unmatched_gemoji), "every unmatched gemoji entry has a text")


def counts(table, aliases):
    """The measured facts about the alias lists."""
    lists = aliases.lists
    english = {g.english_name for g in table.groups}
    distinct = {a for names in lists for a in names}
    shapes = {}
    for names in lists:
        key = min(len(names), 3)
        shapes[key] = shapes.get(key, 0) + 1
    return {
        "distinct aliases": len(distinct),
        "alias entries (all records)": sum(len(lists[table.group_of[eid]]) for eid in range(len(table.records))),
        "records with aliases": sum(1 for eid in range(len(table.records)) if lists[table.group_of[eid]]),
        "groups with aliases": sum(1 for names in lists if names),
        "groups by alias count (0, 1, 2, 3+)": tuple(shapes.get(k, 0) for k in range(4)),
        "aliases equal to another group's English name": len(distinct & english),
        "flag_for aliases": sum(1 for a in distinct if a.startswith(":" + FLAG_FOR)),
        "unmatched gemoji entries": len(aliases.unmatched_gemoji),
    }
