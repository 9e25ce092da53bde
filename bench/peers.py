"""What a Python user would write instead of `_scan`, and the cost no implementation avoids.

The peer is the published trie-shaped pattern of every emoji 17.0 sequence, compiled with
`re`, plus dictionaries between emoji and names that are taken from `_scan.demojize` (so
both sides print the same names). The naive variant is a plain alternation of all 5225
sequences, longest first. The limit is one pass over the str in its own 1-, 2- or 4-byte
form (`str.count` of a character that does not occur) and, for the functions that build a
new string, one copy of the str in that form. Every one of them is timed on fresh strs,
like our first call.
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

# emoji_list's output built in pure Python from positions known beforehand (`spans`,
# computed outside the timing): the interpreter's own cost of the list of dicts, with
# no search at all.
PYTHON_LIST = '[{"emoji": s[i:j], "match_start": i, "match_end": j} for i, j in spans]'

# The text functions that, on an ASCII str, return without reading past its header.
HEADER_ONLY_ON_ASCII = ("emoji_count", "emoji_list", "distinct_emoji_list")

# The same list built in C from the same spans at the C API's least cost (floor/dict_floor.c):
# every dict a copy of a template with its values set, one shared str. No implementation
# of emoji_list, whatever its search, can build its output for less.
FLOOR_LIST = "dicts(s, spans)"
FLOOR_TEXT = (
    "C floor (emoji_list): its list of dicts built in C from known spans, each dict a copy of a template "
    "with its three values set and one str shared by all; floor/py list and peer/floor are the best "
    "ratios any implementation could show"
)

NAME_PATTERN = r":([^:\s]+):"

LIMIT_SCAN = "s.count(absent)"
# One copy of the str in its own form: `s + "\n"` allocates a str of s's kind and copies
# s's units with one memcpy (str concatenation takes the result's kind from the kinds of
# its operands, and "\n" fits every kind). A slice is not that: for a non-ASCII str it
# first looks for the widest character to pick the result's kind, and `s[:-1] + s[-1:]`
# copies twice. `s.encode()` is a memcpy only of an ASCII str or of a cached UTF-8 form,
# which the module no longer makes; on any other str it is a transcoding pass. Measured
# on 1 MB corpora: `s + "\n"` costs what `s[1:]` costs (a memcpy, 0.05 ms for 1 MB of
# ASCII), `s[:-1] + s[-1:]` twice that, and `s.encode()` of a fresh 4-byte str 5x that.
LIMIT_SCAN_COPY = 's.count(absent); s + "\\n"'

# For reference: a scan at memchr speed over the str's own storage. str.find of one
# character calls memchr on a 1-byte str and wmemchr on a 4-byte one; on a 2-byte str
# it calls memchr for the character's low byte, so the character is picked with a low
# byte that occurs nowhere in the storage. str.count has no such fast path (in CPython
# 3.11 it is a plain counting loop, several times slower than this on 1-byte text).
MEMCHR_SCAN = "s.find(absent_byte)"

LIMIT_TEXT = {
    "scan": "one pass: s.count(c) of a character c absent from s, on a fresh str",
    "scan+copy": 'one pass plus one copy: s.count(c); s + "\\n" (one memcpy of the str in its own form), on a fresh str',
    "memchr": "memchr column, for reference: s.find(c) over the str's own storage (memchr or wmemchr), on a fresh str",
    "python": "py list (emoji_list): " + PYTHON_LIST + " from spans computed beforehand, on a fresh str",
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
    first, last = (
        (1, 0x7F)
        if widest < 0x80
        else (0x80, 0xFF)
        if widest < 0x100
        else (0x100, 0xFFFF)
        if widest < 0x10000
        else (0x10000, 0x10FFFF)
    )
    present = set(text)
    for cp in range(last, first - 1, -1):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        if chr(cp) not in present:
            return chr(cp)
    raise ValueError("no absent character of the text's width")


def memchr_character(text):
    """An absent character that str.find looks for at memchr speed (see MEMCHR_SCAN).

    On a 2-byte str its low byte must be non-zero and occur in no byte of the storage,
    or memchr stops at every false candidate.
    """
    widest = max(map(ord, text), default=0)
    if not 0x100 <= widest < 0x10000:
        return absent_character(text)
    present = set(text)
    used = {b for ch in present for b in (ord(ch) & 0xFF, ord(ch) >> 8)}
    for cp in range(0xFFFF, 0xFF, -1):
        if 0xD800 <= cp <= 0xDFFF or chr(cp) in present:
            continue
        if (cp & 0xFF) and (cp & 0xFF) not in used:
            return chr(cp)
    return absent_character(text)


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
