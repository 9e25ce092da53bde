"""The speed goals of `_scan`, judged on ratios measured side by side in one run.

Throughput goals are judged on rows of at least 100 KB, where the per-call cost no longer
counts (the peer is timed up to 100 KB by default); the call-overhead goal on the 100-byte ASCII prose rows, where the call is nearly
all there is (the other 100-byte rows show the ratio too, but there it also holds the
cost per character).
"""

from dataclasses import dataclass

PROSE = ("ascii", "latin1", "cjk")
THROUGHPUT_SIZE = 100_000
OVERHEAD_SIZE = 100


@dataclass(frozen=True)
class Goal:
    functions: tuple
    corpora: tuple
    against: str  # "peer": peer time / ours at least bound; "limit", "call": ours / theirs at most bound
    bound: float

    def applies(self, row):
        if row["function"] not in self.functions or row["corpus"] not in self.corpora:
            return False
        if self.against == "call":
            return row["size"] == OVERHEAD_SIZE
        return row["size"] >= THROUGHPUT_SIZE

    def ratio(self, row):
        ours = row.get("ours")
        theirs = row.get({"peer": "peer", "limit": "limit", "call": "scan"}[self.against])
        if not ours or not theirs:
            return None
        return theirs / ours if self.against == "peer" else ours / theirs

    def met(self, ratio):
        return ratio >= self.bound if self.against == "peer" else ratio <= self.bound

    def label(self):
        if self.against == "peer":
            return f">={self.bound:g}x peer"
        if self.against == "limit":
            return f"<={self.bound:g}x limit"
        return f"<={self.bound:g}x str call"


TEXT = ("emoji_count", "emoji_list", "distinct_emoji_list", "demojize", "replace_emoji", "emojize")

GOALS = (
    Goal(("emoji_count",), ("chat",), "peer", 100),
    Goal(("emoji_list",), ("chat",), "peer", 20),
    Goal(("demojize", "replace_emoji"), ("chat",), "peer", 30),
    # emojize's peer work lies in the names: judged on the corpus made of them.
    Goal(("emojize",), ("names",), "peer", 30),
    Goal(("emoji_count",), ("ascii", "latin1"), "limit", 1.5),
    Goal(("emoji_count",), ("chat",), "limit", 4),
    Goal(("demojize", "replace_emoji"), PROSE, "limit", 2),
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
