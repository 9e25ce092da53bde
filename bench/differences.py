"""Where a regular expression finds other emoji than `_scan` does.

A regex alternation takes the first alternative that matches at a position, not the
longest, and the trie-shaped peer pattern also accepts a few sequences that are not in
the emoji data; `_scan` takes the longest stored sequence (leftmost-longest). The
comparison lines up the matches of both by their start offsets (code points).
"""

from collections import Counter


# What can follow an emoji in real text and change where a match ends: both variation
# selectors, a skin tone, a joiner (alone or with a sign), a keycap mark, a regional
# indicator, a tag character.
PROBE_SUFFIXES = (
    "\ufe0f",
    "\ufe0e",
    "\U0001f3fd",
    "\u200d",
    "\u200d\u2642",
    "\u200d\u2640\ufe0f",
    "\u20e3",
    "\U0001f1fa",
    "\U000e0067",
)


def probe_text(records):
    """Every stored sequence followed by each suffix, a space apart."""
    return "".join(record.text + suffix + " " for record in records for suffix in PROBE_SUFFIXES)


def spans_of_pattern(pattern, text):
    return [(m.start(), m.end()) for m in pattern.finditer(text)]


def spans_of_module(module, text):
    return [(d["match_start"], d["match_end"]) for d in module.emoji_list(text)]


def compare(ours, theirs):
    """Counts by kind of difference and a few examples (start, our end, their end) of each."""
    our_end = dict(ours)
    their_end = dict(theirs)
    counts = Counter()
    examples = {}
    for start, end in theirs:
        mine = our_end.get(start)
        if mine == end:
            counts["same"] += 1
            continue
        kind = "peer only" if mine is None else "peer shorter" if end < mine else "peer longer"
        counts[kind] += 1
        examples.setdefault(kind, []).append((start, mine, end))
    for start, end in ours:
        if start not in their_end:
            counts["ours only"] += 1
            examples.setdefault("ours only", []).append((start, end, None))
    return counts, examples


def code_points(text):
    return " ".join(f"U+{ord(ch):04X}" for ch in text)


def describe_example(text, start, our_end, their_end):
    parts = []
    if our_end is not None:
        parts.append(f"ours [{code_points(text[start:our_end])}]")
    else:
        parts.append("ours: no match here")
    if their_end is not None:
        parts.append(f"peer [{code_points(text[start:their_end])}]")
    else:
        parts.append("peer: no match here")
    return f"at {start}: " + ", ".join(parts)


def report(label, text, ours, theirs, shown=3):
    """Lines of text about how `theirs` differs from `ours` on `text`."""
    counts, examples = compare(ours, theirs)
    differing = sum(n for kind, n in counts.items() if kind != "same")
    lines = [
        f"{label}: {len(ours)} matches ours, {len(theirs)} peer, {differing} differ"
        + (
            ""
            if not differing
            else " (" + ", ".join(f"{kind} {n}" for kind, n in sorted(counts.items()) if kind != "same") + ")"
        )
    ]
    for kind in sorted(examples):
        for start, our_end, their_end in examples[kind][:shown]:
            lines.append(f"    {kind}: " + describe_example(text, start, our_end, their_end))
    return lines, differing
