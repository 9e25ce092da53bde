"""The speed and memory goals of `_scan`, judged on figures measured side by side in one run.

"ours" is our first call on a fresh str (one that no earlier call touched), the figure of a
user who scans a text once; the limit, the peer and the pure-Python list are timed on
fresh strs too. Throughput goals are judged on rows of at least 100 KB, where the per-call
cost no longer counts (the peer is timed up to 100 KB by default); the call-overhead goal
on the 100-byte ASCII prose rows, where the call is nearly all there is (the other
100-byte rows show the ratio too, but there it also holds the cost per character).
"""

from dataclasses import dataclass

import column_goals

PROSE = ("ascii", "latin1", "french", "cjk")
THROUGHPUT_SIZE = 100_000
OVERHEAD_SIZE = 100

# What each kind of goal compares: (numerator, denominator) in the row; the ratio must
# stay at most the bound, except for "peer", where peer / ours must reach it.
AGAINST = {
    "peer": ("peer", "ours"),  # the peer regex's time / ours
    "limit": ("ours", "limit"),  # ours / one pass (plus one copy for string builders)
    "warm": ("ours", "warm"),  # first call on a fresh str / second call on it
    "python": ("ours", "python"),  # emoji_list / the same list built in pure Python
    "call": ("hot", "scan"),  # repeated call on a 100 B text / a str method call
}
LABELS = {
    "peer": ">={bound:g}x peer",
    "limit": "<={bound:g}x limit",
    "warm": "cold <={bound:g}x warm",
    "python": "<={bound:g}x py list",
    "call": "<={bound:g}x str call",
}


@dataclass(frozen=True)
class Goal:
    functions: tuple
    corpora: tuple
    against: str
    bound: float

    def applies(self, row):
        if row["function"] not in self.functions or row["corpus"] not in self.corpora:
            return False
        if self.against == "call":
            return row["size"] == OVERHEAD_SIZE
        return row["size"] >= THROUGHPUT_SIZE

    def ratio(self, row):
        if self.against in row.get("paired", {}):
            return row["paired"][self.against]
        top, bottom = (row.get(key) for key in AGAINST[self.against])
        if not top or not bottom:
            return None
        return top / bottom

    def met(self, ratio):
        return ratio >= self.bound if self.against == "peer" else ratio <= self.bound

    def label(self):
        return LABELS[self.against].format(bound=self.bound)


TEXT = ("emoji_count", "emoji_list", "distinct_emoji_list", "demojize", "replace_emoji", "emojize")
CORPORA = ("ascii", "latin1", "french", "cjk", "chat", "dense", "names")

GOALS = (
    Goal(("emoji_count",), ("chat",), "peer", 100),
    Goal(("emoji_list",), ("chat", "dense"), "peer", 20),
    Goal(("demojize", "replace_emoji"), ("chat",), "peer", 30),
    # emojize's peer work lies in the names: judged on the corpus made of them.
    Goal(("emojize",), ("names",), "peer", 30),
    Goal(("emoji_count",), ("ascii", "latin1", "french"), "limit", 1.5),
    Goal(("emoji_count",), ("chat",), "limit", 2.5),
    # Prose now includes the 2-byte French corpus: the same goal holds for text in any form.
    Goal(("demojize", "replace_emoji"), PROSE, "limit", 2),
    Goal(("demojize", "replace_emoji"), ("chat",), "limit", 3),
    Goal(("emoji_list",), ("dense",), "python", 0.6),
    # No first-call work: nothing is made and kept on the str.
    Goal(TEXT, CORPORA, "warm", 1.1),
    Goal(TEXT, ("ascii",), "call", 2),
)


def verdicts(row):
    """(goal, ratio or None, passed or None) for every goal that applies to the row."""
    found = []
    for goal in GOALS:
        if goal.applies(row):
            ratio = goal.ratio(row)
            found.append((goal, ratio, None if ratio is None else goal.met(ratio)))
    return found


# A language's first demojize in a process (first_calls.py) against its second: no call
# decodes or builds a language's names first.
FIRST_CALL_BOUND = 10


def first_call_verdict(entry):
    """(ratio, passed) of a language's first call against its second, or (None, None)."""
    ratio = entry.get("ratio")
    if ratio is None:
        return None, None
    return ratio, ratio <= FIRST_CALL_BOUND


# emoji_scan's functions are _scan's compiled entries under the package's documentation: a call
# of emoji_scan.demojize on a 100-character chat message (fresh strs) against one of _scan.demojize.
PUBLIC_CALL_BOUND = 1.05


def public_call_verdict(entry):
    """(ratio, passed) of emoji_scan's call against _scan's, or (None, None) when not measured."""
    ratio = entry.get("ratio")
    if ratio is None:
        return None, None
    return ratio, ratio <= PUBLIC_CALL_BOUND


# Memory, from one call on a fresh str in a process of its own (memory.py). Beyond its
# result a call may use only a constant: SMALL_CONSTANT is far below anything that grows
# with the text, since on 100 MB of chat text one byte per emoji is 2.5 MB already.
SMALL_CONSTANT = 256 * 1024
MEMORY_SIZE = 100_000_000
MEMORY_MEASURES = {
    # peak resident size during the call, less the result's own size
    "rss_beyond_result": "RSS peak - result",
    # C heap (malloc) in use after the call, result kept, less the part of the result there
    "heap_beyond_result": "C heap kept - result",
    # what the call made the argument's sys.getsizeof grow by
    "argument_growth": "argument growth",
}


@dataclass(frozen=True)
class MemoryGoal:
    functions: tuple
    corpora: tuple
    measure: str
    bound: int
    size: int = None  # None: every size measured

    def applies(self, entry):
        return (
            entry["function"] in self.functions
            and entry["corpus"] in self.corpora
            and (self.size is None or entry["size"] == self.size)
        )

    def label(self):
        bound = f"{self.bound // 1024} KiB" if self.bound >= 1024 else f"{self.bound} B"
        return f"{MEMORY_MEASURES[self.measure]} <={bound}"


MEMORY_GOALS = (
    MemoryGoal(("emoji_count", "demojize"), ("chat",), "rss_beyond_result", SMALL_CONSTANT, MEMORY_SIZE),
    MemoryGoal(("emoji_count", "demojize"), ("chat",), "heap_beyond_result", SMALL_CONSTANT, MEMORY_SIZE),
    MemoryGoal(TEXT, CORPORA, "argument_growth", 0),
)


def memory_verdicts(entry):
    """(goal, value or None, passed or None) for every memory goal that applies to the entry."""
    found = []
    ours = entry.get("ours") or {}
    for goal in MEMORY_GOALS:
        if goal.applies(entry):
            value = ours.get(goal.measure)
            found.append((goal, value, None if value is None else value <= goal.bound))
    return found


# Interpreter pools (interpreter_pool.py): InterpreterPoolExecutor's 8 workers against its 1
# over 8 chat texts of 10 MB, each in an interpreter of its own with its own GIL. With fewer
# cores than workers, the share of the cores that the column threads are held to.
POOL_FUNCTIONS = ("emoji_count", "demojize")
POOL_WORKERS = 8
POOL_SCALING = 5


@dataclass(frozen=True)
class PoolGoal:
    function: str
    workers: int
    bound: float

    def applies(self, function, kind, workers):
        return function == self.function and kind == "interpreters" and workers == self.workers

    def threshold(self, cores):
        return min(self.bound, column_goals.SCALING_SHARE * cores)

    def met(self, ratio, cores):
        return ratio >= self.threshold(cores)

    def label(self, cores):
        share = "" if self.threshold(cores) == self.bound else f", {column_goals.SCALING_SHARE:g} x {cores} cores"
        return f">={self.threshold(cores):g}x 1 worker{share}"


POOL_GOALS = tuple(PoolGoal(function, POOL_WORKERS, POOL_SCALING) for function in POOL_FUNCTIONS)

# What each emoji may cost emoji_count beyond one pass over the text (bench/per_emoji.py),
# in nanoseconds, by mix: fully-qualified emoji drawn uniformly, and a mix weighted like
# real chat. And at this density of the chat mix (emoji per MB), emoji_count may cost at
# most this many passes.
PER_EMOJI_NS = {"uniform": 15, "chat": 8}
CHAT_DENSITY_RATIO = (16_000, 1.3)
