"""What each emoji costs emoji_count, beyond one pass over the text.

Chat-like text of 1 MB (UTF-8): English words from the CLDR keywords with emoji dropped in
at a fixed density (emoji per MB), in two mixes:

- uniform: every fully-qualified sequence of the emoji test data, each as likely;
- chat: weighted like real chat, most emoji single code points (CHAT_MIX): a single code
  point 70 %, a code point with U+FE0F 15 %, a skin tone 10 %, a joiner sequence 5 %.

emoji_count and the pass (`str.count` of a character the text lacks) run side by side on
fresh strs; the cost per emoji is their difference over the emoji count. The goals are
PER_EMOJI_NS and CHAT_DENSITY_RATIO in goals.py.

    python bench/per_emoji.py [--repetitions N] [--data DIR]
"""

import argparse
import json
import random
import sys
import time
from pathlib import Path

if __package__ in (None, ""):
    sys.path.insert(0, str(Path(__file__).resolve().parent))

import corpora
import goals
import peers
import report
import sources
from timing import Candidate, time_side_by_side

BENCH_DIR = Path(__file__).resolve().parent
SIZE = 1_000_000
DENSITIES = (16_000, 30_000, 63_000)
SKIN_TONES = corpora.SKIN_TONES
# (kind, weight) of the chat mix; the kinds are those of chat_pools.
CHAT_MIX = (("single", 70), ("selector", 15), ("skin_tone", 10), ("zwj", 5))


def chat_pools(records):
    """The fully-qualified sequences by the kinds of CHAT_MIX."""
    pools = {kind: [] for kind, _ in CHAT_MIX}
    for record in records:
        if record.status != "fully-qualified":
            continue
        text = record.text
        if "\u200d" in text:
            pools["zwj"].append(text)
        elif len(text) == 1:
            pools["single"].append(text)
        elif len(text) == 2 and text[1] == "\ufe0f":
            pools["selector"].append(text)
        elif len(text) == 2 and text[1] in SKIN_TONES:
            pools["skin_tone"].append(text)
    return pools


def draw(mix, records, rng):
    """A function that draws one emoji of the mix."""
    if mix == "uniform":
        pool = [r.text for r in records if r.status == "fully-qualified"]
        return lambda: rng.choice(pool)
    pools = chat_pools(records)
    kinds = [kind for kind, _ in CHAT_MIX]
    weights = [weight for _, weight in CHAT_MIX]
    return lambda: rng.choice(pools[rng.choices(kinds, weights)[0]])


def text(mix, per_mb, data, size=SIZE):
    """About size UTF-8 bytes of words with per_mb emoji per MB, and its emoji count."""
    rng = random.Random(f"{mix}-{per_mb}")
    words = corpora.chat_words(data)
    emoji = draw(mix, sources.emoji_records(data), rng)
    gap = 1_000_000 / per_mb
    pieces, total, count, since = [], 0, 0, 0.0
    while total < size:
        word = rng.choice(words) + " "
        pieces.append(word)
        total += len(word)
        since += len(word)
        if since + 4 >= gap:
            e = emoji()
            pieces.append(e + " ")
            total += len(e.encode()) + 1
            count += 1
            since -= gap - len(e.encode()) - 1
    return "".join(pieces), count


def measure(module, data, repetitions, batch_seconds):
    rows = []
    for mix in ("uniform", "chat"):
        for per_mb in DENSITIES:
            s, count = text(mix, per_mb, data)
            if module.emoji_count(s) != count:
                raise SystemExit(f"{mix} at {per_mb}/MB: emoji_count gives {module.emoji_count(s)}, built {count}")
            nothing = ("_", [None])
            candidates = [
                Candidate("ours", peers.OURS["emoji_count"], {"f": module.emoji_count}, per_text=nothing),
                Candidate("pass", peers.LIMIT_SCAN, {}, per_text=("absent", [peers.absent_character(s)])),
            ]
            times = time_side_by_side(s, candidates, repetitions, batch_seconds)
            rows.append(
                {
                    "mix": mix,
                    "per_mb": per_mb,
                    "emoji": count,
                    "ours": times["ours"],
                    "pass": times["pass"],
                    "ratio": times["ours"] / times["pass"],
                    "ns_per_emoji": (times["ours"] - times["pass"]) / count * 1e9,
                }
            )
    return rows


def verdicts(rows):
    lines = []
    for row in rows:
        bound = goals.PER_EMOJI_NS[row["mix"]]
        ok = row["ns_per_emoji"] <= bound
        lines.append(
            f"{row['mix']} mix, {row['per_mb']} emoji/MB: {row['ns_per_emoji']:.1f} ns per emoji beyond the pass, "
            f"goal <= {bound} ns: {'pass' if ok else 'MISS'}"
        )
    per_mb, bound = goals.CHAT_DENSITY_RATIO
    for row in rows:
        if row["mix"] == "chat" and row["per_mb"] == per_mb:
            ok = row["ratio"] <= bound
            lines.append(
                f"chat mix, {per_mb} emoji/MB: emoji_count {row['ratio']:.2f}x the pass, goal <= {bound}x: "
                f"{'pass' if ok else 'MISS'}"
            )
    return lines


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repetitions", type=int, default=7, help="interleaved repetitions per cell")
    parser.add_argument("--batch-ms", type=float, default=20.0, help="target time of one timed batch")
    parser.add_argument("--data", type=Path, default=BENCH_DIR.parent / "data", help="the published data folder")
    parser.add_argument("--out", type=Path, default=BENCH_DIR / "results")
    args = parser.parse_args(argv)
    try:
        import _scan
    except ImportError as error:
        sys.exit(f"cannot import _scan ({error}); pip install . first, or set PYTHONPATH to a build")
    rows = measure(_scan, args.data.resolve(), args.repetitions, args.batch_ms / 1000)
    headers = ["mix", "emoji/MB", "emoji", "emoji_count ms", "pass ms", "ratio", "ns/emoji beyond"]
    table = [
        [
            r["mix"],
            str(r["per_mb"]),
            str(r["emoji"]),
            f"{r['ours'] * 1e3:.3f}",
            f"{r['pass'] * 1e3:.3f}",
            f"{r['ratio']:.2f}x",
            f"{r['ns_per_emoji']:.1f}",
        ]
        for r in rows
    ]
    head = f"emoji_count per emoji on {report.size_label(SIZE)} of chat words, {time.strftime('%Y-%m-%d %H:%M')}"
    lines = [head, "", report.text_table(headers, table), "", *verdicts(rows)]
    print("\n".join(lines))
    args.out.mkdir(parents=True, exist_ok=True)
    markdown = [f"# {head}", "", report.markdown_table(headers, table), "", *(f"- {v}" for v in verdicts(rows))]
    (args.out / "per_emoji.md").write_text("\n".join(markdown) + "\n", encoding="utf-8")
    (args.out / "per_emoji.json").write_text(json.dumps(rows, indent=1), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
