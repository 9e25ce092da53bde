"""The public package emoji_scan: the str functions of _scan, its version, and the column
functions with _scan's parameters; importing it loads no optional library."""

import importlib.metadata
import inspect
import subprocess
import sys
from pathlib import Path

import pytest

import _scan
import emoji_scan
from emoji_scan import columns

FUNCTIONS = _scan.__all__[:11]


def test_the_package_gives_the_str_functions_and_attributes_of_scan():
    assert emoji_scan.__all__ == _scan.__all__ + ["columns"]
    for name in FUNCTIONS:
        # _scan's compiled entries with the package's documentation (test_public_functions.py).
        assert getattr(emoji_scan, name) is getattr(emoji_scan._functions, name)
    assert emoji_scan.LANGUAGES == _scan.LANGUAGES
    assert emoji_scan.UNICODE_VERSION == _scan.UNICODE_VERSION
    assert columns.__all__ == FUNCTIONS


@pytest.mark.parametrize("name", FUNCTIONS)
def test_each_column_function_has_the_parameters_of_the_str_function_and_threads_and_errors(name):
    keyword = inspect.Parameter.KEYWORD_ONLY
    own = list(inspect.signature(getattr(_scan, name)).parameters.values())
    want = [own[0].replace(name="column")] + own[1:]
    want += [inspect.Parameter("threads", keyword, default=None), inspect.Parameter("errors", keyword, default="null")]
    got = list(inspect.signature(getattr(columns, name)).parameters.values())
    # A default that _scan's text signature cannot spell (a tuple) shows as "...".
    assert [p.name for p in got] == [p.name for p in want]
    for mine, theirs in zip(got, want):
        assert (mine.kind, mine.default) == (theirs.kind, mine.default if theirs.default is ... else theirs.default)
    assert f"_scan.{name}" in getattr(columns, name).__doc__


@pytest.mark.installed
def test_the_version_is_the_distributions():
    assert emoji_scan.__version__ == importlib.metadata.version("emoji-scan")


@pytest.mark.installed
def test_the_package_is_marked_typed():
    assert (Path(emoji_scan.__file__).parent / "py.typed").is_file()


def test_importing_the_package_loads_no_optional_library():
    code = (
        "import sys, emoji_scan, emoji_scan.columns\n"
        "print(sorted(m for m in ('numpy', 'pyarrow', 'pandas', 'polars') if m in sys.modules))"
    )
    loaded = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True).stdout
    assert loaded.strip() == "[]"
