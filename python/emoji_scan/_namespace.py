"""The methods of the ``.emoji`` namespaces of pandas and polars, each one column function of
`emoji_scan.columns` under a short name; each namespace runs them its own way."""

from collections.abc import Callable
from typing import Any, Generic, Literal, TypeVar

from .columns import Errors

_Result = TypeVar("_Result")


class EmojiMethods(Generic[_Result]):
    """``.count()``, ``.list()``, ``.distinct()``, ``.demojize()``, ``.emojize()``, ``.replace()``,
    ``.is_emoji()``, ``.purely()``, ``.status()`` and ``.version()``: the column functions of
    `emoji_scan.columns`, with their parameters, over the rows of one column."""

    def _run(self, name: str, **arguments: Any) -> _Result:
        """The column function ``name`` of `emoji_scan.columns` over the column."""
        raise NotImplementedError

    def count(self, *, unique: bool = False, threads: int | None = None) -> _Result:
        """The number of emoji in each row (with ``unique=True``, of different emoji), as
        `emoji_scan.columns.emoji_count` gives it."""
        return self._run("emoji_count", unique=unique, threads=threads)

    def list(self, *, threads: int | None = None) -> _Result:
        """The emoji of each row in order, each with its ``match_start`` and ``match_end`` (str
        indices into the row), as `emoji_scan.columns.emoji_list` gives them."""
        return self._run("emoji_list", threads=threads)

    def distinct(self, *, threads: int | None = None) -> _Result:
        """Each different emoji of each row once, in the order of its first appearance, as
        `emoji_scan.columns.distinct_emoji_list` gives them."""
        return self._run("distinct_emoji_list", threads=threads)

    def demojize(
        self, *, language: str = "en", delimiters: tuple[str, str] = (":", ":"), threads: int | None = None
    ) -> _Result:
        """Each row with every emoji replaced by its name in ``language`` (one of
        ``emoji_scan.LANGUAGES``) between the two ``delimiters``, as
        `emoji_scan.columns.demojize` gives it."""
        return self._run("demojize", language=language, delimiters=delimiters, threads=threads)

    def emojize(
        self,
        *,
        language: str = "en",
        delimiters: tuple[str, str] = (":", ":"),
        variant: Literal["text_type", "emoji_type"] | None = None,
        threads: int | None = None,
    ) -> _Result:
        """Each row with every name of ``language`` between the ``delimiters`` replaced by its
        emoji (followed by U+FE0E or U+FE0F for ``variant`` "text_type" or "emoji_type"), as
        `emoji_scan.columns.emojize` gives it."""
        return self._run("emojize", language=language, delimiters=delimiters, variant=variant, threads=threads)

    def replace(self, replace: str | Callable[[str], str] | None = None, *, threads: int | None = None) -> _Result:
        """Each row with every emoji replaced by ``replace``: a str (None, the default, deletes
        them) or a callable that is given each emoji and returns its replacement, as
        `emoji_scan.columns.replace_emoji` calls it: in row order within the column it is given
        (for a polars expression, each batch, which polars may run in any order)."""
        return self._run("replace_emoji", replace=replace, threads=threads)

    def is_emoji(self, *, threads: int | None = None) -> _Result:
        """Whether each row is exactly one emoji, as `emoji_scan.columns.is_emoji` says."""
        return self._run("is_emoji", threads=threads)

    def purely(self, *, threads: int | None = None) -> _Result:
        """Whether each row holds nothing but emoji (the empty row does), as
        `emoji_scan.columns.purely_emoji` says."""
        return self._run("purely_emoji", threads=threads)

    def status(self, *, threads: int | None = None, errors: Errors = "null") -> _Result:
        """The status of each row that is one emoji ("component", "fully_qualified",
        "minimally_qualified" or "unqualified"), as `emoji_scan.columns.emoji_status` gives it.
        Any other row gives a missing result, or, with ``errors="raise"``, raises ValueError."""
        return self._run("emoji_status", threads=threads, errors=errors)

    def version(self, *, threads: int | None = None, errors: Errors = "null") -> _Result:
        """The emoji version that introduced each row's emoji, the emoji that the row names
        (":name:"), or the row's first emoji, as `emoji_scan.columns.version` gives it. A row
        without emoji gives a missing result, or, with ``errors="raise"``, raises ValueError."""
        return self._run("version", threads=threads, errors=errors)
