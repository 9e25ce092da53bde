"""Find, name and replace emoji in text, with a compiled-in database of every Unicode emoji sequence
and its names in English and other languages.

One str at a time:

- find emoji: emoji_list (each with its position), distinct_emoji_list, emoji_count;
- emoji to names and back: demojize, emojize, get_emoji_by_name;
- remove or replace emoji: replace_emoji;
- ask about one emoji: is_emoji, purely_emoji, emoji_status, version.

Whole columns at a time (pandas, polars, pyarrow, numpy or any sequence of str): emoji_scan.columns.

LANGUAGES lists the language codes the functions take (besides "alias", the alternative English
names); UNICODE_VERSION is the emoji version of the database. help() of each function shows what
it takes, returns and raises, with examples.

The functions are those of the compiled module _scan, documented for users here; _scan is the
exact low-level module, whose functions, signatures and messages never change.
"""

from importlib.metadata import PackageNotFoundError
from importlib.metadata import version as _distribution_version

from _scan import LANGUAGES, UNICODE_VERSION

from . import columns
from ._functions import (  # _scan's compiled functions, with their documentation for users
    demojize,
    distinct_emoji_list,
    emoji_count,
    emoji_list,
    emoji_status,
    emojize,
    get_emoji_by_name,
    is_emoji,
    purely_emoji,
    replace_emoji,
    version,
)

try:
    __version__ = _distribution_version("emoji-scan")
except PackageNotFoundError:  # imported from a build tree, not installed
    __version__ = "unknown"

__all__ = [
    "demojize",
    "emojize",
    "replace_emoji",
    "emoji_list",
    "distinct_emoji_list",
    "emoji_count",
    "is_emoji",
    "purely_emoji",
    "version",
    "get_emoji_by_name",
    "emoji_status",
    "LANGUAGES",
    "UNICODE_VERSION",
    "columns",
]
