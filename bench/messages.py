"""A column of chat messages, made from the published data files; nothing is downloaded.

Each message is a few words, mostly English, now and then in another language and
script, with emoji at the rate of real chat: most messages have none, one or two; the
emoji are mostly single code points, the popular ones far more often than the rest,
with some skin tones and variation selectors and few joiner sequences; a few messages
are an emoticon like ":)", a few are empty and a few are null. The words are the CLDR
keywords of each language, the emoji the emoji test data's sequences. Message i of a
column is the same in every run and for every length of column (seeded); past
BLOCK_ROWS the first block of messages repeats, which keeps 10M rows quick to make, and
a block of that many rows (about 50 MB) is already far beyond every cache.

Run it to print what a column holds:

    python bench/messages.py --rows 1000000
"""

import argparse
import itertools
import math
import random
import sys
from pathlib import Path

if __package__ in (None, ""):
    sys.path.insert(0, str(Path(__file__).resolve().parent))

import sources

BLOCK_ROWS = 1_000_000
SEED = 22

# The length of a message's words, in characters, drawn from a log-normal law (chat
# lengths are skewed: many short messages, a long tail); with the emoji and the word
# that crosses the drawn length, the messages average about 43 characters.
LENGTH_MEDIAN = 31
LENGTH_SIGMA = 0.75
NULL_SHARE = 0.01
EMPTY_SHARE = 0.005
EMOTICON_SHARE = 0.02
EMOTICONS = (":)", ":(", ":D", ":-)", ";)", ":P", ":/")
# The language of a message: English mostly, with other languages of several scripts.
LANGUAGE_WEIGHTS = {
    "en": 82,
    "es": 4,
    "pt": 3,
    "fr": 2,
    "de": 2,
    "ru": 2,
    "ja": 1,
    "zh": 1,
    "ko": 1,
    "ar": 1,
    "tr": 1,
}
UNSPACED = ("ja", "zh")
# How many emoji a message has.
EMOJI_COUNT_WEIGHTS = {0: 68, 1: 20, 2: 7, 3: 3, 4: 1, 5: 1}
# What kind each emoji is: a single code point mostly.
EMOJI_KIND_WEIGHTS = {
    "single": 80,
    "variation_selector": 9,
    "skin_tone": 5,
    "unqualified": 2,
    "zwj": 2,
    "flag": 1,
    "keycap": 1,
}
# Of two or more emoji in a message, this share is one emoji repeated ("😂😂😂").
REPEAT_SHARE = 0.4
# Where a message's emoji go: at its end, between its words, or the message is only emoji.
PLACE_WEIGHTS = {"end": 65, "between": 25, "alone": 10}
SKIN_TONES = {chr(cp) for cp in range(0x1F3FB, 0x1F400)}
REGIONAL_INDICATORS = {chr(cp) for cp in range(0x1F1E6, 0x1F200)}


def emoji_kind(record):
    text = record.text
    if record.status == "unqualified":
        return "unqualified"
    if record.status != "fully-qualified":
        return None
    if "\u20e3" in text:
        return "keycap"
    if text[0] in REGIONAL_INDICATORS or "\U000e007f" in text:
        return "flag"
    if "\u200d" in text:
        return "zwj"
    if any(ch in SKIN_TONES for ch in text):
        return "skin_tone"
    if len(text) == 1:
        return "single"
    if len(text) == 2 and text[1] == "\ufe0f":
        return "variation_selector"
    return None


def emoji_by_kind(data):
    """Each kind's sequences in the data's order, which puts the faces and hearts first."""
    kinds = {kind: [] for kind in EMOJI_KIND_WEIGHTS}
    for record in sources.emoji_records(data):
        kind = emoji_kind(record)
        if kind is not None:
            kinds[kind].append(record.text)
    return kinds


def popularity(count):
    """Cumulative Zipf weights over `count` ranks: a few emoji make most of the uses, as in real chat."""
    return list(itertools.accumulate(1 / (rank + 1) for rank in range(count)))


def cumulative(weights):
    return list(itertools.accumulate(weights.values()))


def words_by_language(data):
    found = {}
    for language in LANGUAGE_WEIGHTS:
        words = sorted(
            {
                word
                for keywords in sources.cldr_keyword_lists(data, language)
                for keyword in keywords
                for word in (keyword.split() if language not in UNSPACED else [keyword.replace(" ", "")])
                if word.isalpha()
            }
        )
        found[language] = words
    return found


def stream(data, seed=SEED):
    """The endless seeded stream of messages (None for a null row)."""
    rng = random.Random(seed)
    words = words_by_language(data)
    kinds = emoji_by_kind(data)
    weights = {kind: popularity(len(texts)) for kind, texts in kinds.items()}
    languages, language_weights = list(LANGUAGE_WEIGHTS), cumulative(LANGUAGE_WEIGHTS)
    counts, count_weights = list(EMOJI_COUNT_WEIGHTS), cumulative(EMOJI_COUNT_WEIGHTS)
    kind_names, kind_weights = list(EMOJI_KIND_WEIGHTS), cumulative(EMOJI_KIND_WEIGHTS)
    places, place_weights = list(PLACE_WEIGHTS), cumulative(PLACE_WEIGHTS)
    mu = math.log(LENGTH_MEDIAN)

    def one_emoji():
        kind = rng.choices(kind_names, cum_weights=kind_weights)[0]
        return rng.choices(kinds[kind], cum_weights=weights[kind])[0]

    while True:
        roll = rng.random()
        if roll < NULL_SHARE:
            yield None
            continue
        if roll < NULL_SHARE + EMPTY_SHARE:
            yield ""
            continue
        language = rng.choices(languages, cum_weights=language_weights)[0]
        vocabulary = words[language]
        length = rng.lognormvariate(mu, LENGTH_SIGMA)
        message, size = [], 0
        while size < length:
            word = rng.choice(vocabulary)
            message.append(word)
            size += len(word) + 1
        if language not in UNSPACED:
            message[0] = message[0].capitalize()
        if rng.random() < 0.3:
            message[-1] += rng.choice("!?.")
        count = rng.choices(counts, cum_weights=count_weights)[0]
        if count >= 2 and rng.random() < REPEAT_SHARE:
            emoji = [one_emoji()] * count
        else:
            emoji = [one_emoji() for _ in range(count)]
        separator = "" if language in UNSPACED else " "
        place = rng.choices(places, cum_weights=place_weights)[0] if emoji else None
        if place == "alone":
            text = "".join(emoji)
        elif place == "between":
            at = rng.randrange(len(message) + 1)
            text = separator.join(message[:at] + ["".join(emoji)] + message[at:])
        else:
            text = separator.join(message)
            if emoji:
                text += (" " if rng.random() < 0.5 else "") + "".join(emoji)
        if rng.random() < EMOTICON_SHARE:
            text += " " + rng.choice(EMOTICONS)
        yield text


def block(data, rows, seed=SEED):
    """The first `rows` messages of the stream (at most BLOCK_ROWS), as a list."""
    out = []
    for message in stream(data, seed):
        if len(out) >= min(rows, BLOCK_ROWS):
            break
        out.append(message)
    return out


def arrow_column(data, rows, seed=SEED, first=None):
    """`rows` messages as one pyarrow large_string array (pandas 3's `str` storage), one chunk;
    `first`: the stream's first messages, when already made (at least min(rows, BLOCK_ROWS))."""
    import pyarrow as pa

    wanted = min(rows, BLOCK_ROWS)
    first = first[:wanted] if first is not None and len(first) >= wanted else block(data, rows, seed)
    first = pa.array(first, type=pa.large_string())
    if rows <= len(first):
        return first
    repeats, rest = divmod(rows, len(first))
    return pa.concat_arrays([first] * repeats + [first.slice(0, rest)])


def describe(messages):
    """Counts over a list of messages; `_scan`, when importable, counts the emoji."""
    present = [m for m in messages if m is not None]
    chars = sum(map(len, present))
    utf8 = sum(len(m.encode()) for m in present)
    lines = {
        "rows": len(messages),
        "null": len(messages) - len(present),
        "empty": sum(1 for m in present if not m),
        "ascii": sum(1 for m in present if m.isascii()),
        "chars": chars,
        "utf8_bytes": utf8,
    }
    try:
        import _scan
    except ImportError:
        return lines
    counts = [_scan.emoji_count(m) for m in present]
    lines["emoji"] = sum(counts)
    lines["with_emoji"] = sum(1 for c in counts if c)
    lines["one_or_two"] = sum(1 for c in counts if c in (1, 2))
    lines["zwj"] = sum(1 for m in present if "\u200d" in m)
    lines["colon"] = sum(1 for m in present if ":" in m)
    return lines


def summary(counts):
    """One line saying what a column holds."""
    rows, present = counts["rows"], counts["rows"] - counts["null"]
    text = (
        f"{rows:,} rows: {counts['chars'] / max(1, present):.1f} characters and "
        f"{counts['utf8_bytes'] / max(1, present):.1f} UTF-8 bytes per message on average, "
        f"{100 * counts['null'] / rows:.1f}% null, {100 * counts['empty'] / rows:.1f}% empty, "
        f"{100 * counts['ascii'] / max(1, present):.0f}% ASCII"
    )
    if "emoji" in counts:
        text += (
            f"; {counts['emoji'] / max(1, present):.2f} emoji per message, "
            f"{100 * counts['with_emoji'] / max(1, present):.0f}% with emoji "
            f"({100 * counts['one_or_two'] / max(1, counts['with_emoji']):.0f}% of those one or two), "
            f"{100 * counts['zwj'] / max(1, present):.1f}% with a joiner sequence, "
            f"{100 * counts['colon'] / max(1, present):.1f}% with a colon"
        )
    return text


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", type=Path, default=Path(__file__).resolve().parents[1] / "data")
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--show", type=int, default=20, help="print this many messages")
    args = parser.parse_args(argv)
    messages = block(args.data.resolve(), args.rows)
    for message in messages[: args.show]:
        print(repr(message))
    print(summary(describe(messages)))


if __name__ == "__main__":
    main()
