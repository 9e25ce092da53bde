#!/usr/bin/env python3
"""Large and pathological inputs for every text operation, with time and peak memory.

    PYTHONPATH=build/<dir> python3 tools/stress.py            # every case
    PYTHONPATH=build/<dir> python3 tools/stress.py NAME...    # some cases (--list names them)

Each case runs in a process of its own, so that the peak resident memory reported for
it is its own. A case checks its results (offsets past 2**31, counts in the millions,
texts that must come back unchanged) and fails loudly when one is wrong. The largest
case holds 2.2 GB of text and needs about 10 GiB of memory; not run by CI.
"""

import os
import subprocess
import sys
import time

GB = 1_000_000_000


def timed(label, action):
    start = time.perf_counter()
    result = action()
    print(f"    {label:<64} {time.perf_counter() - start:8.2f} s", flush=True)
    return result


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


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


def multibyte_past_2_31(scan):
    # Two UTF-8 bytes per character: byte offsets pass 2**31 while code point offsets do not.
    n = 1_100_000_000
    text = timed(f"build {2 * n / GB:.1f} GB of U+00E9 + U+00A9", lambda: "\u00e9" * n + "\u00a9")
    found = timed("emoji_list", lambda: scan.emoji_list(text))
    expect(found == [{"emoji": "\u00a9", "match_start": n, "match_end": n + 1}], f"emoji_list: {found}")
    out = timed("replace_emoji with a callable", lambda: scan.replace_emoji(text, lambda e: "[" + e + "]"))
    expect(len(out) == n + 3 and out.endswith("\u00e9[\u00a9]"), "replace_emoji")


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


def long_delimiters(scan):
    # Delimiters that match themselves at overlapping positions: a search that compares the
    # whole delimiter afresh at each position costs text times delimiter, 4x per doubling.
    # Each doubling of text and delimiter must cost about 2x; the sizes double until a call
    # takes more than 5 s or reaches 8 million characters.
    def doubling(label, make, expected):
        previous = None
        n = 125_000
        while n <= 8_000_000:
            text, delimiters = make(n)
            start = time.perf_counter()
            out = scan.emojize(text, delimiters=delimiters)
            seconds = time.perf_counter() - start
            expect(out == expected(n, text), f"{label}: result for {n:,}")
            ratio = f"{seconds / previous:5.2f}x" if previous else "     "
            print(f"    {label.format(n=f'{n:,}'):<64} {seconds:8.3f} s {ratio}", flush=True)
            # Below 50 ms the clock and the allocator say more than the search.
            if previous and previous > 0.05:
                expect(seconds / previous < 3, f"{label.format(n=n)}: {seconds / previous:.1f}x for twice the size")
            if seconds > 5:
                break
            previous = seconds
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


CASES = {
    f.__name__: f
    for f in (
        ascii_past_2_31,
        multibyte_past_2_31,
        millions_of_emoji,
        millions_of_colons,
        emojize_worst_case,
        long_delimiters,
        unfinished_sequences,
    )
}


def run_case(name):
    import _scan

    CASES[name](_scan)


def main(argv):
    if argv[:1] == ["--case"]:
        run_case(argv[1])
        return 0
    if argv[:1] == ["--list"]:
        print("\n".join(CASES))
        return 0
    names = argv or list(CASES)
    unknown = [n for n in names if n not in CASES]
    if unknown:
        print(f"unknown cases: {unknown}; --list names them", file=sys.stderr)
        return 2
    failed = []
    for name in names:
        print(f"{name}", flush=True)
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
    if failed:
        print(f"failed: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
