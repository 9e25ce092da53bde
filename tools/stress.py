#!/usr/bin/env python3
"""Large and pathological inputs for every text operation, with time and peak memory.

    PYTHONPATH=build/<dir> python3 tools/stress.py            # every case
    PYTHONPATH=build/<dir> python3 tools/stress.py NAME...    # some cases (--list names them)

Each case runs in a process of its own, so that the peak resident memory reported for
it is its own. A case checks its results (offsets past 2**31 and 2**32, matches that
straddle them, counts in the millions, texts that must come back unchanged) and fails
loudly when one is wrong. Each case states the memory it needs (its peak, measured, and
a margin): it runs only when MemAvailable in /proc/meminfo is at least that when it is
about to start, and is otherwise reported as skipped, with both figures, which does not
fail the run. The largest cases need 12.3 GiB.
"""

import os
import subprocess
import sys
import time

GB = 1_000_000_000
GIB = 2**30
P31 = 2**31
P32 = 2**32

CASES = {}


def case(needs_gib):
    """Registers a case that needs this much memory (GiB) to run."""

    def register(function):
        CASES[function.__name__] = (function, needs_gib)
        return function

    return register


def timed(label, action):
    start = time.perf_counter()
    result = action()
    print(f"    {label:<64} {time.perf_counter() - start:8.2f} s", flush=True)
    return result


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def error_of(action):
    """The exception that action raises, or None."""
    try:
        action()
    except Exception as e:
        return e
    return None


class Spread:
    """A long text of one fill character with a few pieces at given positions, described
    without being built: a case builds its input from it, and checks a result against it
    without a second text of that size to compare with."""

    BLOCK = 1 << 24  # the fill runs are joined from one block of fill, so building costs no more than the text

    def __init__(self, fill, length, pieces):
        self.fill, self.length, self.pieces = fill, length, dict(sorted(pieces.items()))
        end = 0
        for at, piece in self.pieces.items():
            # The check counts the fill to know that all but the pieces is fill.
            assert at >= end and fill not in piece, (at, piece)
            end = at + len(piece)
        assert end <= length

    def describe(self):
        pieces = ", ".join(f"{piece!a} at {at:,}" for at, piece in self.pieces.items())
        return f"{self.length:,} x {self.fill!a} with {pieces}"

    def build(self):
        block = self.fill * self.BLOCK
        parts, at = [], 0

        def fill(count):
            parts.extend([block] * (count // self.BLOCK))
            parts.append(self.fill * (count % self.BLOCK))

        for start, piece in self.pieces.items():
            fill(start - at)
            parts.append(piece)
            at = start + len(piece)
        fill(self.length - at)
        return "".join(parts)

    def window(self, start, stop):
        """The characters [start, stop) of the text, clipped to it."""
        start, stop = max(start, 0), min(stop, self.length)
        chars = [self.fill] * (stop - start)
        for at, piece in self.pieces.items():
            for i, char in enumerate(piece):
                if start <= at + i < stop:
                    chars[at + i - start] = char
        return "".join(chars)

    def rewritten(self, replacements):
        """The text with each piece that replacements names replaced, the rest moved along."""
        pieces, shift = {}, 0
        for at, piece in self.pieces.items():
            new = replacements.get(piece, piece)
            pieces[at + shift] = new
            shift += len(new) - len(piece)
        return Spread(self.fill, self.length + shift, pieces)

    def check(self, out, what):
        """Fails unless out is this text: its length, the characters around each piece,
        and as many fill characters as the rest holds, so that the rest is all fill."""
        expect(len(out) == self.length, f"{what}: length {len(out):,}, expected {self.length:,}")
        for at, piece in self.pieces.items():
            start, stop = max(at - 8, 0), at + len(piece) + 8
            got, want = out[start:stop], self.window(start, stop)
            expect(got == want, f"{what}: {got!a} at {start:,}, expected {want!a}")
        fills = self.length - sum(map(len, self.pieces.values()))
        count = out.count(self.fill)
        expect(count == fills, f"{what}: {count:,} x {self.fill!a}, expected {fills:,}")


def rewrite_checked(label, action, expected):
    out = timed(label, action)
    timed("  check", lambda: expected.check(out, label))


@case(needs_gib=4.5)
def ascii_past_2_31(scan):
    # U+00A9 alone is a stored (unqualified) emoji and keeps the str one byte per
    # character, so the 2.2 GB of text is 2.2 GB in memory, plus its UTF-8 form.
    n = 2_200_000_000
    text = timed(f"build {n / GB:.1f} GB ASCII + U+00A9", lambda: "a" * n + "\u00a9b")
    found = timed("emoji_list", lambda: scan.emoji_list(text))
    expect(found == [{"emoji": "\u00a9", "match_start": n, "match_end": n + 1}], f"emoji_list: {found}")
    expect(timed("emoji_count", lambda: scan.emoji_count(text)) == 1, "emoji_count")
    expect(timed("distinct_emoji_list", lambda: scan.distinct_emoji_list(text)) == ["\u00a9"], "distinct")
    expect(timed("version", lambda: scan.version(text)) == 0.6, "version")
    expect(timed("purely_emoji", lambda: scan.purely_emoji(text)) is False, "purely_emoji")
    expect(timed("is_emoji", lambda: scan.is_emoji(text)) is False, "is_emoji")
    out = timed("replace_emoji", lambda: scan.replace_emoji(text, "<c>"))
    expect(len(out) == n + 4 and out.endswith("a<c>b"), "replace_emoji")
    del out
    out = timed("demojize", lambda: scan.demojize(text))
    expect(len(out) == n + len(":copyright:") + 1 and out.endswith("a:copyright:b"), "demojize")
    del out
    out = timed("emojize (no delimiter in the text)", lambda: scan.emojize(text))
    expect(out == text, "emojize")


@case(needs_gib=2.5)
def multibyte_past_2_31(scan):
    # Two UTF-8 bytes per character: byte offsets pass 2**31 while code point offsets do not.
    n = 1_100_000_000
    text = timed(f"build {2 * n / GB:.1f} GB of U+00E9 + U+00A9", lambda: "\u00e9" * n + "\u00a9")
    found = timed("emoji_list", lambda: scan.emoji_list(text))
    expect(found == [{"emoji": "\u00a9", "match_start": n, "match_end": n + 1}], f"emoji_list: {found}")
    out = timed("replace_emoji with a callable", lambda: scan.replace_emoji(text, lambda e: "[" + e + "]"))
    expect(len(out) == n + 3 and out.endswith("\u00e9[\u00a9]"), "replace_emoji")


@case(needs_gib=1.7)
def millions_of_emoji(scan):
    n = 5_000_000
    text = timed(f"build {n:,} x U+1F44D U+1F3FD", lambda: "\U0001f44d\U0001f3fd" * n)
    found = timed("emoji_list", lambda: scan.emoji_list(text))
    expect(len(found) == n and found[-1]["match_end"] == 2 * n, "emoji_list")
    del found
    expect(timed("emoji_count", lambda: scan.emoji_count(text)) == n, "emoji_count")
    expect(timed("emoji_count unique", lambda: scan.emoji_count(text, unique=True)) == 1, "unique")
    expect(timed("purely_emoji", lambda: scan.purely_emoji(text)) is True, "purely_emoji")
    names = timed("demojize", lambda: scan.demojize(text))
    expect(names == ":thumbs_up_medium_skin_tone:" * n, "demojize")
    expect(timed("emojize of that", lambda names=names: scan.emojize(names)) == text, "emojize")
    del names
    calls = []
    out = timed("replace_emoji with a callable", lambda: scan.replace_emoji(text, lambda e: calls.append(e) or "x"))
    expect(out == "x" * n and len(calls) == n, "replace_emoji")


@case(needs_gib=0.5)
def millions_of_colons(scan):
    n = 20_000_000
    text = ":" * n
    expect(timed(f"emojize {n:,} x ':'", lambda: scan.emojize(text)) == text, "emojize")
    text = ":dog" * (n // 4)
    expect(
        timed(f"emojize {n // 4:,} x ':dog' (no closing colon but the next)", lambda: scan.emojize(text))
        == "\U0001f415dog" * (n // 8) + (":dog" if n // 4 % 2 else ""),
        "emojize :dog",
    )
    text = ":thumbs_up:" * 2_000_000
    out = timed("emojize 2,000,000 x ':thumbs_up:'", lambda: scan.emojize(text))
    expect(out == "\U0001f44d" * 2_000_000, "emojize thumbs_up")


@case(needs_gib=0.5)
def emojize_worst_case(scan):
    # Every "a" opens a candidate name that runs over name characters to the end of the
    # text: a walk without a bound makes the work grow with the square of the length.
    # The sizes grow tenfold until a step takes more than 10 s.
    for n in (10_000, 100_000, 1_000_000, 10_000_000, 100_000_000):
        text = "a" * n
        start = time.perf_counter()
        out = timed(
            f"emojize 'a' * {n:,}, delimiters ('a', 'b')", lambda text=text: scan.emojize(text, delimiters=("a", "b"))
        )
        expect(out == text, "emojize")
        if time.perf_counter() - start > 10:
            break
    n = 10_000_000
    text = "a" * n + "thumbs_upz"
    out = timed(
        f"emojize 'a' * {n:,} + 'thumbs_upz', delimiters ('a', 'z')", lambda: scan.emojize(text, delimiters=("a", "z"))
    )
    expect(out == "a" * (n - 1) + "\U0001f44d", "the last candidate is found")


@case(needs_gib=0.5)
def long_delimiters(scan):
    # Delimiters that match themselves at overlapping positions: a search that compares the
    # whole delimiter afresh at each position costs text times delimiter, 4x per doubling.
    # Each doubling of text and delimiter must cost about 2x; the sizes double until a call
    # takes more than 5 s or reaches 8 million characters. Growth is judged over two
    # doublings, where linear work costs about 4x and the search above 16x: one doubling
    # alone moves by half again with the caches and the load of a shared machine (these
    # run beside the cross builds). A size's time is the best of three calls.
    def doubling(label, make, expected):
        times = []
        n = 125_000
        while n <= 8_000_000:
            text, delimiters = make(n)
            seconds = None
            for _ in range(3):
                start = time.perf_counter()
                out = scan.emojize(text, delimiters=delimiters)
                elapsed = time.perf_counter() - start
                seconds = elapsed if seconds is None else min(seconds, elapsed)
                if elapsed > 5:
                    break
            expect(out == expected(n, text), f"{label}: result for {n:,}")
            ratio = f"{seconds / times[-1]:5.2f}x" if times else "     "
            print(f"    {label.format(n=f'{n:,}'):<64} {seconds:8.3f} s {ratio}", flush=True)
            # Below 50 ms the clock and the allocator say more than the search.
            if len(times) >= 2 and times[-2] > 0.05:
                growth = seconds / times[-2]
                expect(growth < 8, f"{label.format(n=n)}: {growth:.1f}x for four times the size")
            if seconds > 5:
                break
            times.append(seconds)
            n *= 2

    # Every opening delimiter found opens a candidate that fails at once: one search a character.
    doubling(
        "opening '<' * {n} over '<' * (2n + 1)", lambda n: ("<" * (2 * n + 1), ("<" * n, ">")), lambda n, text: text
    )
    # One candidate whose closing delimiter is looked for over the whole text.
    doubling(
        "closing 'a' * {n} + 'b' over '<' + 'a' * 2n",
        lambda n: ("<" + "a" * (2 * n), ("<", "a" * n + "b")),
        lambda n, text: text,
    )
    # Every character opens a candidate whose closing delimiter is found one character on.
    doubling(
        "opening 'x', closing 'x' * {n} over 'x' * 2n", lambda n: ("x" * (2 * n), ("x", "x" * n)), lambda n, text: text
    )


@case(needs_gib=0.5)
def unfinished_sequences(scan):
    n = 2_000_000
    text = "\U0001f468\u200d" * n
    expect(timed(f"emoji_count of {n:,} x man ZWJ", lambda: scan.emoji_count(text)) == n, "zwj count")
    expect(timed("purely_emoji of that", lambda: scan.purely_emoji(text)) is True, "zwj purely")
    expect(timed("replace_emoji of that", lambda: scan.replace_emoji(text)) == "\u200d" * n, "zwj replace")
    text = "\U0001f3f4" + "\U000e0067" * (5 * n)
    expect(
        timed(f"emoji_list of black flag + {5 * n:,} tags", lambda: scan.emoji_list(text))
        == [{"emoji": "\U0001f3f4", "match_start": 0, "match_end": 1}],
        "tags",
    )
    text = "\U0001f44d" + "\U0001f3fb" * n
    expect(timed(f"emoji_count of thumbs up + {n:,} skin tones", lambda: scan.emoji_count(text)) == n, "tones")
    text = "\U0001f1fa\U0001f1f8" * n + "\U0001f1fa"
    expect(
        timed(f"distinct_emoji_list of {n:,} flags + one letter", lambda: scan.distinct_emoji_list(text))
        == ["\U0001f1fa\U0001f1f8"],
        "flags",
    )
    text = "\ufe0f" * (10 * n)
    expect(timed(f"demojize of {10 * n:,} selectors", lambda: scan.demojize(text)) == "", "selectors")
    text = "1\ufe0f" * (5 * n)
    expect(
        timed(f"replace_emoji of {5 * n:,} x '1' U+FE0F", lambda: scan.replace_emoji(text)) == "1" * (5 * n),
        "keycap parts",
    )


# Past 2**31 and 2**32 characters: the three emojize texts that once crashed, and the same
# shapes for every function: a match that straddles character 2**31 or 2**32, and a gap of
# more than 2**32 characters between two matches. A match of two code points puts its text
# in the 2-byte form at least, and a name found puts emojize's result there (what a name
# becomes always has a code point beyond U+00FF), so these cases hold 6 to 12 GiB at their peak.

EMOJIZED = {":copyright:": "\u00a9\ufe0f"}


def emojize_checked(scan, spread):
    text = timed(f"build {spread.describe()}", spread.build)
    rewrite_checked("emojize", lambda: scan.emojize(text), spread.rewritten(EMOJIZED))


@case(needs_gib=12.3)
def emojize_name_straddling_2_32(scan):
    # "a" * (2**32 - 5) + ":copyright:" + "a" * 10
    emojize_checked(scan, Spread("a", P32 + 16, {P32 - 5: ":copyright:"}))


@case(needs_gib=12.3)
def emojize_name_past_2_32(scan):
    # ":copyright:" + "a" * (2**32 - 5) + ":copyright:" + "a" * 10
    emojize_checked(scan, Spread("a", P32 + 27, {0: ":copyright:", P32 + 6: ":copyright:"}))


@case(needs_gib=12.3)
def emojize_gap_over_2_32(scan):
    # ":copyright:" + "a" * (2**32 + 5) + ":copyright:" + "a" * 10
    emojize_checked(scan, Spread("a", P32 + 37, {0: ":copyright:", P32 + 16: ":copyright:"}))


@case(needs_gib=12.3)
def emojize_latin1_name_straddling_2_32(scan):
    # "\u00e9" + "a" * (2**32 - 6) + ":copyright:" + "a" * 10: a 1-byte text beyond ASCII,
    # whose kept stretches the rewrite reads for their range.
    emojize_checked(scan, Spread("a", P32 + 16, {0: "\u00e9", P32 - 5: ":copyright:"}))


@case(needs_gib=6.5)
def emojize_name_straddling_2_31(scan):
    # In Latin-1, with the default delimiters and then with two-character ones, found by
    # the substring search (the closing one begins with a name character).
    spread = Spread("a", P31 + 200, {0: "\u00e9", P31 - 5: ":copyright:", P31 + 100: "<<sun_>"})
    text = timed(f"build {spread.describe()}", spread.build)
    rewrite_checked("emojize", lambda: scan.emojize(text), spread.rewritten(EMOJIZED))
    rewrite_checked(
        "emojize, delimiters ('<<', '_>')",
        lambda: scan.emojize(text, delimiters=("<<", "_>")),
        spread.rewritten({"<<sun_>": "\u2600\ufe0f"}),
    )


def check_listing(scan, text, matches, version=0.6):
    expect(timed("emoji_list", lambda: scan.emoji_list(text)) == matches, "emoji_list")
    expect(timed("emoji_count", lambda: scan.emoji_count(text)) == len(matches), "emoji_count")
    distinct = list(dict.fromkeys(m["emoji"] for m in matches))
    expect(timed("emoji_count unique", lambda: scan.emoji_count(text, unique=True)) == len(distinct), "unique")
    expect(timed("distinct_emoji_list", lambda: scan.distinct_emoji_list(text)) == distinct, "distinct")
    expect(timed("version", lambda: scan.version(text)) == version, "version")


def check_single_emoji_queries(scan, text):
    # Each answers from the text's length and first characters, once the argument's
    # check for surrogates has read it.
    expect(timed("is_emoji", lambda: scan.is_emoji(text)) is False, "is_emoji")
    error = timed("emoji_status", lambda: error_of(lambda: scan.emoji_status(text)))
    expect(type(error) is ValueError and str(error) == "Not an emoji", f"emoji_status: {error!r}")
    expect(timed("get_emoji_by_name", lambda: scan.get_emoji_by_name(text)) is None, "get_emoji_by_name")


def check_rewrites(scan, spread, text, emoji, name=":copyright:"):
    rewrite_checked("demojize", lambda: scan.demojize(text), spread.rewritten({emoji: name}))
    rewrite_checked("replace_emoji '<c>'", lambda: scan.replace_emoji(text, "<c>"), spread.rewritten({emoji: "<c>"}))
    calls = []

    def replace(found):
        calls.append(found)
        return f"<{len(found)}>"

    expected = spread.rewritten({emoji: f"<{len(emoji)}>"})
    rewrite_checked("replace_emoji with a callable", lambda: scan.replace_emoji(text, replace), expected)
    expect(calls == [emoji] * len(calls) and len(calls) == len(spread.pieces), f"callable called with {calls!a}")


@case(needs_gib=12.3)
def emoji_straddling_2_31_and_2_32(scan):
    # U+00A9 U+FE0F over characters 2**31 - 1 and 2**31, and again over 2**32 - 1 and 2**32,
    # in a 2-byte text; the rest is ASCII, so the rewrites' results are 1-byte.
    emoji = "\u00a9\ufe0f"
    spread = Spread("a", P32 + 12, {P31 - 1: emoji, P32 - 1: emoji})
    text = timed(f"build {spread.describe()}", spread.build)
    check_listing(scan, text, [{"emoji": emoji, "match_start": at, "match_end": at + 2} for at in spread.pieces])
    expect(timed("purely_emoji", lambda: scan.purely_emoji(text)) is False, "purely_emoji")
    check_single_emoji_queries(scan, text)
    check_rewrites(scan, spread, text, emoji)


@case(needs_gib=8.3)
def emoji_gap_over_2_32(scan):
    # U+00A9 at 0, then 2**32 + 5 characters before the next, in a 1-byte text.
    spread = Spread("a", P32 + 17, {0: "\u00a9", P32 + 6: "\u00a9"})
    text = timed(f"build {spread.describe()}", spread.build)
    check_listing(scan, text, [{"emoji": "\u00a9", "match_start": at, "match_end": at + 1} for at in spread.pieces])
    check_rewrites(scan, spread, text, "\u00a9")
    rewrite_checked("emojize (no name in the text)", lambda: scan.emojize(text), spread)


@case(needs_gib=10.3)
def emoji_4_byte_straddling_2_31(scan):
    # U+1F44D U+1F3FD over characters 2**31 - 1 and 2**31 of a 4-byte text, past byte 2**33.
    emoji = "\U0001f44d\U0001f3fd"
    spread = Spread("a", P31 + 12, {P31 - 1: emoji})
    text = timed(f"build {spread.describe()}", spread.build)
    check_listing(scan, text, [{"emoji": emoji, "match_start": P31 - 1, "match_end": P31 + 1}], version=1.0)
    check_rewrites(scan, spread, text, emoji, ":thumbs_up_medium_skin_tone:")


@case(needs_gib=8.3)
def purely_emoji_straddling_2_31_and_2_32(scan):
    # Keycaps of three characters from 0 on: one over 2**31 - 2 to 2**31, one over
    # 2**32 - 1 to 2**32 + 1. No gap can be in a text that is purely emoji.
    keycap = "#\ufe0f\u20e3"
    n = (P32 + 2) // 3
    text = timed(f"build {n:,} x {keycap!a}", lambda: keycap * n)
    expect(timed("purely_emoji", lambda: scan.purely_emoji(text)) is True, "purely_emoji")
    expect(timed("version", lambda: scan.version(text)) == 0.6, "version")
    check_single_emoji_queries(scan, text)


def available_memory():
    """MemAvailable of /proc/meminfo in bytes, or None where the system tells none."""
    try:
        with open("/proc/meminfo") as meminfo:
            for line in meminfo:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return None


def lacking_memory(needs_gib):
    """Why a case that needs this much memory cannot run now, or None when it can."""
    available = available_memory()
    if available is None:
        return f"needs {needs_gib} GiB, and /proc/meminfo tells no MemAvailable"
    if available < needs_gib * GIB:
        return f"needs {needs_gib} GiB, MemAvailable is {available / GIB:.1f} GiB"
    return None


def run_case(name):
    import _scan

    CASES[name][0](_scan)


def main(argv):
    if argv[:1] == ["--case"]:
        run_case(argv[1])
        return 0
    if argv[:1] == ["--list"]:
        for name, (_, needs_gib) in CASES.items():
            print(f"{name:<40} needs {needs_gib:4.1f} GiB")
        return 0
    names = argv or list(CASES)
    unknown = [n for n in names if n not in CASES]
    if unknown:
        print(f"unknown cases: {unknown}; --list names them", file=sys.stderr)
        return 2
    failed, skipped = [], []
    began = time.perf_counter()
    for name in names:
        print(f"{name}", flush=True)
        # Read just before the case starts: the cases before it have given their memory back.
        reason = lacking_memory(CASES[name][1])
        if reason:
            print(f"  skipped: {reason}", flush=True)
            skipped.append(f"{name} ({reason})")
            continue
        start = time.perf_counter()
        child = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--case", name])
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        ok = child.returncode == 0
        print(
            f"  {'ok' if ok else 'FAILED'}: {time.perf_counter() - start:.2f} s, "
            f"peak RSS {usage.ru_maxrss / 1024 / 1024:.2f} GiB",
            flush=True,
        )
        if not ok:
            failed.append(name)
    passed = len(names) - len(failed) - len(skipped)
    print(f"{passed} of {len(names)} cases passed in {time.perf_counter() - began:.0f} s")
    if skipped:
        print(f"skipped: {'; '.join(skipped)}")
    if failed:
        print(f"failed: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
