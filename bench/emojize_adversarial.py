"""emojize on texts built to make a name search slow, against a plain text of the same size.

    PYTHONPATH=build/<dir> python bench/emojize_adversarial.py [--megabytes 1] [--repetitions 7]

Each text has about the given number of megabytes of UTF-8. In every repetition each case
runs once, in rotating order, so that all cases see the same machine state; the table shows
the median time per call and its ratio to the plain text's median. A ratio that grows with
the size would mean a cost worse than linear: run it with --megabytes 0.25 and 1 to compare.
"""

import argparse
import gc
import statistics
import sys
import time

import _scan

PLAIN_WORDS = "the quick brown fox jumps over the lazy dog while a cat watches from the window".split()


def plain_text(size):
    """Prose without any delimiter: the search for the opening colon finds nothing."""
    words = []
    length = 0
    i = 0
    while length < size:
        word = PLAIN_WORDS[i % len(PLAIN_WORDS)]
        words.append(word)
        length += len(word) + 1
        i += 1
    return " ".join(words)[:size]


def repeat_to(unit, size):
    """unit repeated to about size bytes of UTF-8."""
    return unit * max(1, size // len(unit.encode()))


def cases(size):
    """(label, text, keyword arguments) of every case; the first is the plain reference."""
    near_limit = "a" * 399 + "b"  # every candidate is looked up, up to 399 characters long
    return [
        ("plain prose, default delimiters", plain_text(size), {}),
        ("prose with :dog: every 100 bytes", repeat_to(plain_text(95) + ":dog:", size), {}),
        ('delimiters ("a", "b") over "aaa..."', repeat_to("a", size), {"delimiters": ("a", "b")}),
        ('delimiters ("a", "b") over "aaa...ab"', repeat_to("a", size - 1) + "b", {"delimiters": ("a", "b")}),
        ('delimiters ("a", "b") over ("a" * 399 + "b")...', repeat_to(near_limit, size), {"delimiters": ("a", "b")}),
        ('delimiters ("(", ")") over "(((..."', repeat_to("(", size), {"delimiters": ("(", ")")}),
        ('delimiters ("<<", ">>") over "<<<..."', repeat_to("<", size), {"delimiters": ("<<", ">>")}),
        ('":" + "a" * N, no closing', ":" + repeat_to("a", size - 1), {}),
        ('":" + U+0301 * N + ":"', ":" + repeat_to("\u0301", size - 2) + ":", {}),
        ('(":" + U+0301 * 1000) repeated', repeat_to(":" + "\u0301" * 1000, size), {}),
        ('":" * N', repeat_to(":", size), {}),
        ('"::dog" repeated', repeat_to("::dog", size), {}),
        ('closing "a" * 100 + "b" over "aaa..."', repeat_to("a", size), {"delimiters": ("a", "a" * 100 + "b")}),
        ('opening "a" * 100 + "b" over "aaa..."', repeat_to("a", size), {"delimiters": ("a" * 100 + "b", ":")}),
        ('opening "<" * (N / 2) over "<" * N', repeat_to("<", size), {"delimiters": ("<" * (size // 2), ">")}),
        ('closing "x" * (N / 2) over "x" * N', repeat_to("x", size), {"delimiters": ("x", "x" * (size // 2))}),
    ]


def measure(all_cases, repetitions):
    """Median seconds per call of each case, from interleaved repetitions."""
    times = [[] for _ in all_cases]
    for _label, text, keywords in all_cases:
        _scan.emojize(text, **keywords)  # warm up: caches the UTF-8 form of the text
    gc_was_enabled = gc.isenabled()
    gc.disable()
    try:
        for repetition in range(repetitions):
            order = list(range(len(all_cases)))
            shift = repetition % len(order)
            for index in order[shift:] + order[:shift]:
                _, text, keywords = all_cases[index]
                start = time.perf_counter()
                _scan.emojize(text, **keywords)
                times[index].append(time.perf_counter() - start)
    finally:
        if gc_was_enabled:
            gc.enable()
    return [statistics.median(t) for t in times]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--megabytes", type=float, default=1.0, help="size of every text (default 1)")
    parser.add_argument("--repetitions", type=int, default=7, help="timed calls per case (default 7)")
    args = parser.parse_args(argv)
    size = int(args.megabytes * 1_000_000)
    all_cases = cases(size)
    medians = measure(all_cases, args.repetitions)
    reference = medians[0]
    width = max(len(label) for label, _, _ in all_cases)
    print(f"emojize, texts of {args.megabytes:g} MB, median of {args.repetitions} interleaved calls")
    print(f"{'case':<{width}}  {'bytes':>9}  {'ms':>9}  {'MB/s':>8}  {'ratio':>7}")
    for (label, text, _), median in zip(all_cases, medians):
        n = len(text.encode())
        print(f"{label:<{width}}  {n:>9}  {median * 1e3:>9.2f}  {n / median / 1e6:>8.0f}  {median / reference:>7.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
