"""Helpers shared by the tests."""

import sys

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
