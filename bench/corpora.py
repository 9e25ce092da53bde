"""The benchmark corpora, made from the published data files; nothing is downloaded.

Each corpus is an endless, seeded stream of pieces; a corpus of N bytes is the first N
bytes of the UTF-8 form of that stream (cut back to a character boundary), so every
size is a prefix of the larger ones and every run builds the same texts. Past
`REPEAT_AFTER` bytes the stream's first block repeats, which keeps building 100 MB
quick; a block that large is already far beyond every cache. The names corpus takes its
real names from `_scan.demojize`, so it needs that function and follows the module's names.

Run it to write the corpora as files and print what they hold:

    python bench/corpora.py --sizes 100 10000 1000000 --out bench/results/corpora
"""

import argparse
import random
import sys
from pathlib import Path

if __package__ in (None, ""):
    sys.path.insert(0, str(Path(__file__).resolve().parent))

import sources

REPEAT_AFTER = 8_000_000
SKIN_TONES = {chr(cp) for cp in range(0x1F3FB, 0x1F400)}
REGIONAL_INDICATORS = {chr(cp) for cp in range(0x1F1E6, 0x1F200)}

# How often each kind of emoji is drawn for the chat corpus: mostly single emoji, with
# every status and every length (skin tones, joiner sequences up to ten code points,
# flags, keycaps) present.
CHAT_EMOJI_WEIGHTS = {
    "single": 55,
    "skin_tone": 10,
    "zwj": 8,
    "zwj_skin_tone": 3,
    "flag": 6,
    "keycap": 3,
    "minimally_qualified": 5,
    "unqualified": 7,
    "component": 3,
}
CHAT_CHARS_PER_EMOJI = 40
TRADE_MARK_EVERY = 20


def emoji_kind(record):
    if record.status == "component":
        return "component"
    if record.status == "minimally-qualified":
        return "minimally_qualified"
    if record.status == "unqualified":
        return "unqualified"
    text = record.text
    if "\u20e3" in text:
        return "keycap"
    if text[0] in REGIONAL_INDICATORS or "\U000e007f" in text:
        return "flag"
    toned = any(ch in SKIN_TONES for ch in text)
    if "\u200d" in text:
        return "zwj_skin_tone" if toned else "zwj"
    return "skin_tone" if toned else "single"


def emoji_by_kind(data):
    kinds = {kind: [] for kind in CHAT_EMOJI_WEIGHTS}
    for record in sources.emoji_records(data):
        kinds[emoji_kind(record)].append(record.text)
    return kinds


def ascii_prose(data, rng):
    lines = list(sources.ucd_comment_lines(data))
    while True:
        rng.shuffle(lines)
        for line in lines:
            yield line + "\n"


def keyword_prose(data, rng, languages, comma, stop, only_latin1=False):
    """Sentences made of the CLDR keyword lists of the languages, a line per ten sentences."""
    lists = []
    for language in languages:
        for keywords in sources.cldr_keyword_lists(data, language):
            if only_latin1:
                keywords = [k for k in keywords if all(ord(ch) < 0x100 for ch in k)]
            if keywords:
                lists.append(keywords)
    while True:
        rng.shuffle(lists)
        for i, keywords in enumerate(lists):
            yield comma.join(keywords) + stop + ("\n" if i % 10 == 9 else "")


def latin1_prose(data, rng):
    # Keywords with a character beyond U+00FF (typographic quotes, œ) are left out, so
    # the text is Latin-1 through and through.
    return keyword_prose(data, rng, ("fr", "de"), ", ", ". ", only_latin1=True)


def french_prose(data, rng):
    """French as it is written: 2-byte text, with a trade mark sign now and then.

    The fr keyword lists unfiltered hold the typographic apostrophe U+2019, œ and a few
    symbols (©, ✓), so the text is 2-byte; one sentence in TRADE_MARK_EVERY carries ™
    after its first keyword, as product names do.
    """
    for i, sentence in enumerate(keyword_prose(data, rng, ("fr",), ", ", ". ")):
        yield sentence.replace(", ", "\u2122, ", 1) if i % TRADE_MARK_EVERY == TRADE_MARK_EVERY - 1 else sentence


def cjk_prose(data, rng):
    return keyword_prose(data, rng, ("ja", "zh"), "、", "。")


def cjk_emoji(data, rng):
    """CJK prose with emoji, about one per CHAT_CHARS_PER_EMOJI characters: a 4-byte str whose
    characters nearly all lie beyond ASCII, most of them no stop of the scan."""
    kinds = emoji_by_kind(data)
    kind_names = list(CHAT_EMOJI_WEIGHTS)
    weights = [CHAT_EMOJI_WEIGHTS[k] for k in kind_names]
    since = 0
    for sentence in cjk_prose(data, rng):
        yield sentence
        since += len(sentence)
        if since >= CHAT_CHARS_PER_EMOJI:
            yield rng.choice(kinds[rng.choices(kind_names, weights)[0]])
            since = 0


def chat_words(data):
    words = sorted(
        {
            word
            for keywords in sources.cldr_keyword_lists(data, "en")
            for keyword in keywords
            for word in keyword.split()
            if word.isascii() and word.isalpha()
        }
    )
    return words


def chat(data, rng):
    """Short messages of English words with about one emoji per 40 characters."""
    words = chat_words(data)
    kinds = emoji_by_kind(data)
    kind_names = list(CHAT_EMOJI_WEIGHTS)
    weights = [CHAT_EMOJI_WEIGHTS[k] for k in kind_names]
    # Mean gap between emoji draws, in characters: the words' overshoot, the emoji's own
    # length and the repeated emoji bring the density to CHAT_CHARS_PER_EMOJI.
    gap = CHAT_CHARS_PER_EMOJI - 1
    since = 0
    target = rng.randint(gap // 4, 2 * gap - gap // 4)
    start_of_message = True
    while True:
        word = rng.choice(words)
        if start_of_message:
            word = word.capitalize()
            start_of_message = False
        if rng.random() < 0.08:
            word += rng.choice(",.!?")
        yield word + " "
        since += len(word) + 1
        if since < target:
            continue
        kind = rng.choices(kind_names, weights)[0]
        emoji = rng.choice(kinds[kind])
        if kind == "single" and rng.random() < 0.15:
            emoji *= rng.randint(2, 3)
        elif kind == "single" and "\ufe0f" not in emoji and rng.random() < 0.05:
            # Keyboards often put U+FE0F after any emoji, also where no such sequence is stored.
            emoji += "\ufe0f"
        end = rng.random() < 0.3
        yield emoji + ("\n" if end else " ")
        start_of_message = end
        since = 0
        target = rng.randint(gap // 4, 2 * gap - gap // 4)


def emoji_dense(data, rng):
    """Every sequence of the emoji test data in file order, a space apart, a line per subgroup."""
    records = sources.emoji_records(data)
    lines, current, subgroup = [], [], records[0].subgroup
    for record in records:
        if record.subgroup != subgroup:
            lines.append(" ".join(current) + "\n")
            current, subgroup = [], record.subgroup
        current.append(record.text)
    lines.append(" ".join(current) + "\n")
    while True:
        yield from lines


def emoji_names(module, data):
    """(English names, alias names) of the primary records, as the module prints them."""
    if not hasattr(module, "demojize"):
        return None
    english, aliases = [], []
    for record in sources.emoji_records(data):
        if record.status in ("fully-qualified", "component"):
            english.append(module.demojize(record.text))
            alias = module.demojize(record.text, language="alias")
            if alias != english[-1]:
                aliases.append(alias)
    return english, aliases


def near_miss(rng, name):
    """A real name with one slip: a dropped or doubled letter, swapped neighbours, other case, a hyphen."""
    inner = name[1:-1]
    i = rng.randrange(len(inner))
    slip = rng.randrange(5)
    if slip == 0 and len(inner) > 1:
        inner = inner[:i] + inner[i + 1 :]
    elif slip == 1:
        inner = inner[:i] + inner[i] + inner[i:]
    elif slip == 2 and i + 1 < len(inner):
        inner = inner[:i] + inner[i + 1] + inner[i] + inner[i + 2 :]
    elif slip == 3:
        inner = inner.swapcase()
    else:
        inner = inner.replace("_", "-") if "_" in inner else inner + "s"
    return ":" + inner + ":"


PROSE_COLONS = (
    "at {h}:{m:02d}",
    "Note: ",
    "ratio {h}:{m}:{d}",
    "see http://example.org/a:b ",
    "re: ",
    "key:value ",
    "Dear all:",
    ":-) ",
    "10:{m:02d}:{d:02d} ",
    "Q: why? A: because",
    "a :: b ",
    "std::vector ",
    "{h}: ",
)


def names(data, rng, module):
    """Chat words with many :name: candidates: real names, aliases, near misses, colons in prose."""
    found = emoji_names(module, data)
    if found is None:
        raise MissingFunction("demojize")
    english, aliases = found
    known = set(english)
    words = chat_words(data)
    since, target = 0, rng.randint(15, 60)
    while True:
        word = rng.choice(words)
        yield word + " "
        since += len(word) + 1
        if since < target:
            continue
        roll = rng.random()
        if roll < 0.40:
            candidate = rng.choice(english)
        elif roll < 0.50:
            candidate = rng.choice(aliases)
        elif roll < 0.65:
            candidate = near_miss(rng, rng.choice(english))
            if candidate in known:
                candidate = candidate[:-1] + "x:"
        elif roll < 0.75:
            candidate = rng.choice(english).replace("_", " ")
        else:
            candidate = rng.choice(PROSE_COLONS).format(
                h=rng.randint(1, 12), m=rng.randint(0, 59), d=rng.randint(0, 59)
            )
        yield candidate + " "
        since, target = 0, rng.randint(15, 60)


class MissingFunction(Exception):
    """A corpus needs a module function that is not built yet."""


# name -> (label, stream, seed); the names corpus also needs the module (its own names)
CORPORA = {
    "ascii": ("ASCII prose (UCD comments)", ascii_prose, 1),
    "latin1": ("Latin-1 prose (CLDR fr+de keywords)", latin1_prose, 2),
    "french": ("2-byte French prose (CLDR fr keywords as they are: \u2019, \u0153, \u2122)", french_prose, 7),
    "cjk": ("CJK prose (CLDR ja+zh keywords)", cjk_prose, 3),
    "cjk_emoji": ("4-byte CJK prose with emoji, 1 per ~40 chars", cjk_emoji, 8),
    "chat": ("chat, 1 emoji per ~40 chars", chat, 4),
    "dense": ("emoji-dense (emoji-test sequences)", emoji_dense, 5),
    "names": (":name: candidates for emojize", names, 6),
}


def stream_bytes(name, length, data, module=None):
    """The first `length` bytes (at most REPEAT_AFTER) of the corpus's UTF-8 stream."""
    label, stream, seed = CORPORA[name]
    rng = random.Random(seed)
    pieces = stream(data, rng, module) if stream is names else stream(data, rng)
    limit = min(length, REPEAT_AFTER)
    out, done = [], 0
    for piece in pieces:
        out.append(piece)
        done += len(piece.encode("utf-8"))
        if done >= limit:
            break
    return "".join(out).encode("utf-8")[:limit]


def build(name, size, data, module=None):
    """The first `size` UTF-8 bytes of the corpus, cut back to a character boundary."""
    block = stream_bytes(name, size, data, module)
    if size > len(block):
        block = block * (size // len(block) + 1)
    text = block[:size].decode("utf-8", "ignore")
    # The cut may leave a broken sequence's first part; that is part of real text too.
    return text


def build_pool(name, size, data, module=None, pool_bytes=8_000_000, most=8):
    """Different texts of the corpus of about `size` bytes each: the first is `build`'s, the
    others the stream's next `size` bytes, and so on, as many as fit in `pool_bytes` (at
    least one, at most `most`). A text timed again and again is learnt by the processor's
    branch predictor when it is small: a 1 MB French text measured 3x slower per MB than
    its own first 100 KB repeated, and 100 KB repeated ten times as fast as 100 KB. Calls
    that rotate over a few megabytes of different text see no such help.
    """
    count = max(1, min(most, pool_bytes // max(1, size), REPEAT_AFTER // max(1, size)))
    first = build(name, size, data, module)
    if count == 1:
        return [first]
    block = stream_bytes(name, size * count, data, module)
    texts = [first]
    for k in range(1, count):
        # Both cuts may split a character: the broken ends are dropped.
        texts.append(block[k * size : (k + 1) * size].decode("utf-8", "ignore"))
    return texts


def describe(text):
    kind = max(map(ord, text), default=0)
    storage = "ASCII" if kind < 0x80 else "UCS1" if kind < 0x100 else "UCS2" if kind < 0x10000 else "UCS4"
    return storage


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", type=Path, default=Path(__file__).resolve().parents[1] / "data")
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 10_000, 1_000_000])
    parser.add_argument("--out", type=Path, default=Path(__file__).resolve().parent / "results" / "corpora")
    parser.add_argument("--corpora", nargs="+", choices=list(CORPORA), default=list(CORPORA))
    args = parser.parse_args(argv)
    try:
        import _scan as module
    except ImportError:
        module = None
    args.out.mkdir(parents=True, exist_ok=True)
    for name in args.corpora:
        for size in args.sizes:
            try:
                text = build(name, size, args.data.resolve(), module)
            except MissingFunction as missing:
                print(f"{name}: needs _scan.{missing} (not built)")
                break
            path = args.out / f"{name}-{size}.txt"
            path.write_text(text, encoding="utf-8")
            emoji = f", {module.emoji_count(text)} emoji" if hasattr(module, "emoji_count") else ""
            print(f"{path}: {len(text.encode())} bytes, {len(text)} chars, {describe(text)}{emoji}")


if __name__ == "__main__":
    main()
