from collections.abc import Callable
from typing import Literal, TypedDict, type_check_only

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
]

LANGUAGES: list[str]
UNICODE_VERSION: str

@type_check_only
class _EmojiMatch(TypedDict):
    emoji: str
    match_start: int
    match_end: int

def demojize(string: str, *, language: str = "en", delimiters: tuple[str, str] = (":", ":")) -> str: ...
def emojize(
    string: str,
    *,
    language: str = "en",
    delimiters: tuple[str, str] = (":", ":"),
    variant: Literal["text_type", "emoji_type"] | None = None,
) -> str: ...
def replace_emoji(string: str, replace: str | Callable[[str], str] | None = None) -> str: ...
def emoji_list(string: str) -> list[_EmojiMatch]: ...
def distinct_emoji_list(string: str) -> list[str]: ...
def emoji_count(string: str, *, unique: bool = False) -> int: ...
def is_emoji(string: str) -> bool: ...
def purely_emoji(string: str) -> bool: ...
def version(string: str) -> float: ...
def get_emoji_by_name(name: str, *, language: str = "en") -> str | None: ...
def emoji_status(string: str) -> Literal["component", "fully_qualified", "minimally_qualified", "unqualified"]:
    """The status of an emoji: "component", "fully_qualified",
    "minimally_qualified", or "unqualified"."""
