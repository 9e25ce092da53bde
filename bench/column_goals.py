"""The goals of the column functions, judged on cells timed side by side in one run.

A cell is one statement timed over a whole column (bench/columns.py names them). A
speed goal compares two cells of the same run, by the median of their per-repetition
ratios; the memory goal holds the peak resident size of a process of its own.
"""

from dataclasses import dataclass

# What each kind of goal compares; "faster": the other cell's time / ours must reach the
# bound; "within": ours / the other cell's must stay at most the bound; "scaling": ours
# (many threads) against the other (one thread) must reach SCALING_SHARE of the threads
# the process can run at once.
KINDS = ("faster", "within", "scaling")
SCALING_SHARE = 0.75


@dataclass(frozen=True)
class Goal:
    ours: str
    other: str
    kind: str
    bound: float = None  # None for "scaling": it follows from the cores

    def __post_init__(self):
        if self.kind not in KINDS:
            raise ValueError(f"kind {self.kind!r} is not one of {KINDS}")

    def threshold(self, cores):
        if self.kind != "scaling":
            return self.bound
        return SCALING_SHARE * min(SCALING_THREADS, cores)

    def ratio(self, paired):
        """The goal's own ratio from the median per-repetition ratio other/ours."""
        value = paired.get((self.other, self.ours))
        if value is None:
            return None
        return 1 / value if self.kind == "within" else value

    def met(self, ratio, cores):
        bound = self.threshold(cores)
        return ratio <= bound if self.kind == "within" else ratio >= bound

    def label(self, cores, other):
        """The goal in words; `other`: what the other cell is ("peer", "floor", "1 thread")."""
        bound = self.threshold(cores)
        if self.kind == "within":
            return f"<={bound:g}x the {other}'s time"
        if self.kind == "scaling":
            return f">={bound:g}x {other} ({SCALING_SHARE:g} x {min(SCALING_THREADS, cores)} cores)"
        return f">={bound:g}x faster than the {other}"


SCALING_THREADS = 8

SPEED_GOALS = (
    Goal("count_series", "count_map", "faster", 20),
    Goal("count_series", "utf8_length", "within", 3),
    Goal("demojize_series", "demojize_map", "faster", 10),
    Goal("demojize_series", "replace_substring", "within", 3),
    Goal("list_series", "list_map", "faster", 10),
    Goal("polars_batches", "polars_elements", "faster", 10),
    # 100 rows against the same 100 calls of _scan in a loop: what a column call costs
    # beyond its rows.
    Goal("small_count", "small_count_loop", "within", 2),
    Goal("small_demojize", "small_demojize_loop", "within", 2),
    Goal("scaling_count_8", "scaling_count_1", "scaling"),
    Goal("scaling_demojize_8", "scaling_demojize_1", "scaling"),
)

# Memory: the peak resident size of a process during one call on the scaling rows, over
# the same process before it read the input, may hold the input's buffers, the result's
# and this much beside (the threads' working sets, the module's tables).
MEMORY_SLACK = 64_000_000


@dataclass(frozen=True)
class MemoryGoal:
    function: str
    input_kind: str

    def label(self):
        return f"peak <= input + result + {MEMORY_SLACK // 1_000_000} MB"

    def over(self, entry):
        """Bytes of the peak beyond input + result + slack (<= 0 passes), or None."""
        if not entry or "error" in entry:
            return None
        return entry["peak_over_baseline"] - entry["input_bytes"] - entry["result_bytes"] - MEMORY_SLACK


MEMORY_GOALS = (
    MemoryGoal("emoji_count", "pyarrow"),
    MemoryGoal("demojize", "pyarrow"),
    MemoryGoal("emoji_count", "pandas"),
    MemoryGoal("demojize", "pandas"),
)
