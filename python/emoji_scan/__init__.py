"""Find, name and replace emoji in text, one str at a time or over whole columns (`emoji_scan.columns`)."""

from importlib.metadata import PackageNotFoundError
from importlib.metadata import version as _distribution_version

from _scan import (
    LANGUAGES,
    UNICODE_VERSION,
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

from . import columns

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
