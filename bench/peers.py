"""What a Python user would write instead of `_scan`, and the cost no implementation avoids.

The peer is the published trie-shaped pattern of every emoji 17.0 sequence, compiled with
`re`, plus dictionaries between emoji and names that are taken from `_scan.demojize` (so
both sides print the same names). The naive variant is a plain alternation of all 5225
sequences, longest first. The limit is one pass over the text (`str.count` of a character
that does not occur) and, for the functions that build a new string, one copy of it.
"""

import re

import sources

# The functions the benchmark times, in table order.
TEXT_FUNCTIONS = ("emoji_count", "emoji_list", "distinct_emoji_list", "demojize", "replace_emoji", "emojize")
BUILDS_STRING = {"demojize", "replace_emoji", "emojize"}

# The statement each side runs per call; `s` is the text. `f` is the module function.
OURS = {name: "f(s)" for name in TEXT_FUNCTIONS}

PEER = {
    "emoji_count": "len(findall(s))",
    "emoji_list": '[{"emoji": m.group(), "match_start": m.start(), "match_end": m.end()} for m in finditer(s)]',
    "distinct_emoji_list": "list(dict.fromkeys(findall(s)))",
    "demojize": "sub(emoji_to_name, s)",
    "replace_emoji": "sub('', s)",
    "emojize": "name_sub(name_to_emoji, s)",
}

NAME_PATTERN = r":([^:\s]+):"

LIMIT_SCAN = "s.count(absent)"
# On a str whose UTF-8 form the interpreter has cached (every str the module has read
# once), str.encode() is one memcpy of those bytes into a new bytes object: an honest
# single copy of exactly the bytes that the module reads and writes.
LIMIT_SCAN_COPY = "s.count(absent); s.encode()"

# For reference: a scan at memchr speed over the very bytes the module reads (the UTF-8
# form; the byte 0xFF never occurs in UTF-8). On CPython 3.11 str.count of one character
# is a plain counting loop, several times slower than this.
MEMCHR_SCAN = "u.find(b'\\xff')"

LIMIT_TEXT = {
    "scan": "one pass: s.count(c) of a character c absent from s",
    "scan+copy": "one pass plus one copy: s.count(c); s.encode() (a memcpy of the cached UTF-8 form)",
    "memchr": "memchr column, for reference: u.find(b'\\xff') over u = s.encode(), a memchr over the UTF-8 bytes",
}


def limit_statement(function):
    return LIMIT_SCAN_COPY if function in BUILDS_STRING else LIMIT_SCAN


def limit_kind(function):
    return "scan+copy" if function in BUILDS_STRING else "scan"


class FallbackDict(dict):
    """A dict whose missing keys map to themselves, so `sub` leaves an unknown match as it is."""

    def __missing__(self, key):
        return key


def absent_character(text):
    """A character of the text's own storage width that does not occur in it.

    str.count converts a narrower argument to the text's width on every call and
    answers a wider one at once with 0; a character of the same width gets neither.
    """
    widest = max(map(ord, text), default=0)
    first, last = (1, 0x7F) if widest < 0x80 else (0x80, 0xFF) if widest < 0x100 else \
        (0x100, 0xFFFF) if widest < 0x10000 else (0x10000, 0x10FFFF)
    present = set(text)
    for cp in range(last, first - 1, -1):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        if chr(cp) not in present:
            return chr(cp)
    raise ValueError("no absent character of the text's width")


class Peer:
    """The compiled peer pattern, the naive alternation and the name dictionaries."""

    def __init__(self, data, module):
        self.records = sources.emoji_records(data)
        self.pattern = re.compile(sources.peer_pattern_text(data))
        self._naive = None
        self.emoji_to_name = FallbackDict()
        self.name_to_emoji = FallbackDict()
        if hasattr(module, "demojize"):
            for record in self.records:
                self.emoji_to_name[record.text] = module.demojize(record.text)
            # Names lead to the fully-qualified (or component) form, as in the module.
            for record in sorted(self.records, key=lambda r: r.status not in ("fully-qualified", "component")):
                self.name_to_emoji.setdefault(self.emoji_to_name[record.text], record.text)
        self.name_pattern = re.compile(NAME_PATTERN)

    @property
    def naive(self):
        if self._naive is None:
            texts = sorted((r.text for r in self.records), key=len, reverse=True)
            self._naive = re.compile("|".join(map(re.escape, texts)))
        return self._naive

    def namespace(self, pattern):
        """The names a peer statement uses, for `pattern` (the peer's or the naive one)."""
        return {
            "findall": pattern.findall,
            "finditer": pattern.finditer,
            "sub": pattern.sub,
            "emoji_to_name": lambda m, names=self.emoji_to_name: names[m.group()],
            "name_sub": self.name_pattern.sub,
            "name_to_emoji": lambda m, emoji=self.name_to_emoji: emoji[m.group()],
        }

    def has_names(self):
        return bool(self.emoji_to_name)
