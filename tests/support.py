"""Helpers shared by the tests: notes, fresh strs, the rewrite of a text from its emoji, and
the typical calls of every function."""

import sys
from typing import NamedTuple

import pytest

import _scan

HAS_NOTES = sys.version_info >= (3, 11)


# (language code, how the "Unsupported language: " message quotes it): the codes that are
# no language, and the quoting of every kind of character in them.
UNSUPPORTED_LANGUAGES = [
    ("EN", '"EN"'),
    ("En", '"En"'),
    (" en", '" en"'),
    ("en-US", '"en-US"'),
    ("english", '"english"'),
    ("", '""'),
    ("xx", '"xx"'),
    ('"\\\t\r\n\0', '"\\"\\\\\\t\\r\\n\\0"'),
    ("e\u0301", '"e\\u{301}"'),
    ("a\u200bb\u00a0c", '"a\\u{200b}b\\u{a0}c"'),
    ("it's \u65e5\u672c \u00df", '"it\'s \u65e5\u672c \u00df"'),
    ("\U0001f600", '"\U0001f600"'),
]


def expect_notes(error, *notes):
    """The exception carries exactly these notes (where the interpreter has notes at all)."""
    if HAS_NOTES:
        assert getattr(error, "__notes__", []) == list(notes)
    else:
        assert not hasattr(error, "__notes__")


def function(name):
    """The module function, or a skip while it does not exist yet."""
    if not hasattr(_scan, name):
        pytest.skip(f"_scan.{name} is not built yet")
    return getattr(_scan, name)


def fresh(*parts):
    """A new str of the parts joined: not interned, not immortal (so its reference count means
    something), with no UTF-8 form cached (so a call has to make its own, or do without). The
    empty str and one Latin-1 character are the interpreter's shared ones whatever is done."""
    text = "".join(parts)
    return (text + "x")[:-1]


SELECTORS = "\ufe0e\ufe0f"
_NO_SELECTORS = str.maketrans("", "", SELECTORS)


def without_selectors(text):
    return text.translate(_NO_SELECTORS)


def emoji_spans(text):
    """(match_start, match_end) of each emoji that emoji_list finds."""
    return [(m["match_start"], m["match_end"]) for m in _scan.emoji_list(text)]


def rewritten(text, insert, spans=None):
    """The text as demojize and replace_emoji write it: the emoji at spans (by default those of
    emoji_list) each replaced by insert(emoji), in order, and the selectors between them dropped."""
    out, copied = [], 0
    for start, end in emoji_spans(text) if spans is None else spans:
        out.append(without_selectors(text[copied:start]))
        out.append(insert(text[start:end]))
        copied = end
    out.append(without_selectors(text[copied:]))
    return "".join(out)


def _anew(value):
    if type(value) is str:
        return fresh(value)
    if type(value) is tuple:
        return tuple(_anew(item) for item in value)
    return value


class Call(NamedTuple):
    """A call of the module function `name` with first (its text, or its name), *args and **kwargs."""

    label: str
    name: str
    first: str
    args: tuple = ()
    kwargs: dict = {}

    def on(self, first):
        """The same call with another first argument."""
        return self._replace(first=first)

    def anew(self):
        """The same call with a fresh copy of every str argument, and of each str in a tuple."""
        return self._replace(
            first=_anew(self.first),
            args=_anew(self.args),
            kwargs={key: _anew(value) for key, value in self.kwargs.items()},
        )

    def arguments(self):
        """(positional arguments, keyword arguments)."""
        return (self.first, *self.args), dict(self.kwargs)

    def __call__(self):
        return getattr(_scan, self.name)(self.first, *self.args, **self.kwargs)


def suffixed(emoji):
    """A replacement wider than the emoji it replaces."""
    return emoji + "\u00e9\U0001f539"


TEXT = (
    "I \u2764\ufe0f you \U0001f44d\U0001f3fd #\ufe0f\u20e3 \U0001f1fa\U0001f1f8 a\ufe0fb "
    "\U0001f468\u200d\U0001f469\u200d\U0001f467 \u263a \U0001f415"
)
NAMES = ":red_heart: :thumbs_up: ::dog: :xyz:cat: :Aquarius: :keycap_1:"
EMOJI = "\u2764\ufe0f"
# Delimiters of the 1-, 2- and 4-byte forms together.
WIDE = "\u00ab\u2039\U0001f539"

# Every function of the module in typical calls that succeed, with each of its other
# parameters in use and each kind of replacement. Tests that make them all on texts of their
# own put each text in place of the first argument (Call.on).
TYPICAL_CALLS = [
    Call("demojize", "demojize", TEXT),
    Call("demojize ja", "demojize", TEXT, kwargs={"language": "ja", "delimiters": ("<", ">")}),
    Call("demojize alias", "demojize", TEXT, kwargs={"language": "alias"}),
    Call("demojize es", "demojize", TEXT, kwargs={"language": "es", "delimiters": (WIDE, WIDE)}),
    Call("emojize", "emojize", NAMES),
    Call("emojize alias", "emojize", NAMES, kwargs={"language": "alias", "variant": "emoji_type"}),
    Call(
        "emojize delimiters",
        "emojize",
        f"{WIDE}thumbs_up\u00bb {WIDE}Aquarius\u00bb :dog:",
        kwargs={"delimiters": (WIDE, "\u00bb"), "variant": "text_type"},
    ),
    Call("replace_emoji", "replace_emoji", TEXT),
    Call("replace_emoji text", "replace_emoji", TEXT, ("\u2728\u00e9",)),
    Call("replace_emoji keyword", "replace_emoji", TEXT, kwargs={"replace": "*"}),
    Call("replace_emoji callable", "replace_emoji", TEXT, (suffixed,)),
    Call("emoji_list", "emoji_list", TEXT),
    Call("distinct_emoji_list", "distinct_emoji_list", TEXT),
    Call("emoji_count", "emoji_count", TEXT),
    Call("emoji_count unique", "emoji_count", TEXT, kwargs={"unique": True}),
    Call("is_emoji", "is_emoji", EMOJI),
    Call("purely_emoji", "purely_emoji", "\U0001f44d\U0001f3fd\u2764\ufe0f\U0001f468\u200d\U0001f469\u200d\U0001f467"),
    Call("version", "version", TEXT),
    Call("get_emoji_by_name", "get_emoji_by_name", ":thumbs_up:"),
    Call("get_emoji_by_name alias", "get_emoji_by_name", ":thumbsup:", kwargs={"language": "alias"}),
    Call("emoji_status", "emoji_status", EMOJI),
]
