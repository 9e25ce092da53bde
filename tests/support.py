"""Helpers shared by the tests."""

import sys

import pytest

import _scan

HAS_NOTES = sys.version_info >= (3, 11)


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
