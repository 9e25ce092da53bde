"""The README's examples give what their comments say.

Each Python block of the README runs as a whole; then each of its lines written as
`expression  # result` is evaluated again and compared with the literal that starts the
comment (what follows it, after ": ", " (" or ", ", is prose). A result shown with
`...` is abridged and only evaluated.
"""

import ast
import re
from pathlib import Path

import _scan
import pytest
from column_support import library

README = Path(__file__).resolve().parents[1] / "README.md"
BLOCK = re.compile(r"^```python\n(.*?)^```", re.S | re.M)


def shown_result(comment):
    """The literal that starts the comment, or None where it starts with prose."""
    for end in range(len(comment), 0, -1):
        rest = comment[end:]
        if rest and not rest.startswith((":", " (", ",")):
            continue
        try:
            return (ast.literal_eval(comment[:end]),)
        except (ValueError, SyntaxError, MemoryError, RecursionError):
            continue
    return None


def abridged(value):
    if value is Ellipsis:
        return True
    if isinstance(value, dict):
        return any(abridged(v) for v in value.values())
    return isinstance(value, (list, tuple)) and any(abridged(v) for v in value)


def examples():
    if not README.is_file():
        pytest.fail(f"no README at {README}: the tests need a checkout or the sdist", pytrace=False)
    for number, block in enumerate(BLOCK.findall(README.read_text(encoding="utf-8")), 1):
        checks = []
        for line in block.splitlines():
            code, hash_, comment = line.partition("  # ")
            if not hash_:
                continue
            try:
                expression = compile(code.strip(), README.name, "eval")
            except SyntaxError:
                continue
            checks.append((code.strip(), expression, shown_result(comment.strip())))
        yield pytest.param(block, checks, id=f"block{number}")


@pytest.mark.parametrize("block, checks", list(examples()))
def test_readme_example(block, checks):
    # The column examples need their libraries, which some machines have no wheels of.
    for name in re.findall(r"^(?:import|from) (pandas|polars|pyarrow)\b", block, re.M):
        library(name)
    namespace = {"_scan": _scan}  # as the first example imports it
    exec(compile(block, README.name, "exec"), namespace)
    for code, expression, shown in checks:
        value = eval(expression, namespace)
        if shown is None or abridged(shown[0]):
            continue
        assert value == shown[0] and type(value) is type(shown[0]), (
            f"{code} gives {value!r}, the README says {shown[0]!r}"
        )


def test_the_reference_describes_every_function():
    text = README.read_text(encoding="utf-8")
    reference = text[text.index("## Reference") : text.index("\n## ", text.index("## Reference") + 1)]
    described = set(re.findall(r"`(\w+)\(", reference))
    functions = [n for n in _scan.__all__ if callable(getattr(_scan, n))]
    assert [f for f in functions if f not in described] == []


def code_lines(text):
    """The lines of code, without their indentation, comments and blank lines."""
    lines = (line.partition("  # ")[0].strip() for line in text.splitlines())
    return [line for line in lines if line and not line.startswith("#")]


def test_the_recipes_are_parts_of_their_examples():
    # Each `py` block (not run here: it needs its engine) starts with the example it is part of,
    # which the engine tests run, and holds lines of it in their order.
    blocks = re.findall(
        r"^```py\n# (examples/\S+), in part\n(.*?)^```", README.read_text(encoding="utf-8"), re.S | re.M
    )
    assert len(blocks) == 2
    for path, block in blocks:
        lines = iter(code_lines((README.parent / path).read_text(encoding="utf-8")))
        missing = [line for line in code_lines(block) if not any(line == other for other in lines)]
        assert missing == [], f"the README's part of {path} has lines that it lacks, or in another order"
