"""A user's script type-checks with mypy, and one of the public package with pyright too, against the
stubs installed with the module.

The stubs are found the way a user's checker finds them: from the interpreter's
site-packages, with nothing from the source tree on the search path.
"""

import importlib.metadata
import json
import os
import shutil
import subprocess
import sys
import sysconfig
import textwrap

import pytest
from column_support import library

pytestmark = pytest.mark.installed

USER_SCRIPT = """
    import _scan
    from _scan import emoji_list, emojize

    def names(text: str, language: str) -> list[str]:
        return [_scan.demojize(match["emoji"], language=language, delimiters=("<", ">"))
                for match in emoji_list(text)]

    def shout(emoji: str) -> str:
        return emoji * 2

    spans: list[tuple[int, int]] = [(m["match_start"], m["match_end"]) for m in emoji_list("a \U0001f44d")]
    count: int = _scan.emoji_count("\U0001f44d\U0001f44d", unique=True)
    found: str | None = _scan.get_emoji_by_name(":thumbs_up:", language="en")
    status: str = _scan.emoji_status("\U0001f44d")
    released: float = _scan.version("\U0001f44d")
    text: str = emojize(":thumbs_up:", variant="emoji_type")
    replaced: str = _scan.replace_emoji("a \U0001f44d", shout) + _scan.replace_emoji("b", "-")
    flags: list[bool] = [_scan.is_emoji("x"), _scan.purely_emoji("x")]
    codes: list[str] = _scan.LANGUAGES + [_scan.UNICODE_VERSION]
    print(names("\U0001f44d", "fr"), spans, count, found, status, released, text, replaced, flags, codes)

    import emoji_scan
    from emoji_scan import columns

    package: str = emoji_scan.demojize("\U0001f44d", language="fr") + emoji_scan.__version__
    counts = columns.emoji_count(["\U0001f44d", None], unique=True, threads=2, errors="raise")
    named = columns.demojize(["\U0001f44d"], language="fr", delimiters=("<", ">"), threads=None)
    replaced_all = columns.replace_emoji(["a \U0001f44d"], shout, errors="null")
    print(package, counts, named, replaced_all)
"""

# Each line is a mistake the stub must reject, with the words mypy's message holds.
MISTAKES = [
    ('_scan.emoji_count("x", unique="yes")', 'incompatible type "str"'),
    ('_scan.emojize(":x:", "fr")', "Too many positional arguments"),
    ('_scan.emojize(":x:", variant="text")', 'incompatible type "Literal'),
    ('_scan.demojize("x", delimiters=(":",))', "incompatible type"),
    ('n: int = _scan.get_emoji_by_name(":x:")', "Incompatible types in assignment"),
    ('_scan.emoji_list("x")[0]["start"]', 'has no key "start"'),
    ('_scan.no_such_function("x")', 'has no attribute "no_such_function"'),
    ('emoji_scan.emoji_count("x", unique="yes")', 'incompatible type "str"'),
    ('emoji_scan.emojize(":x:", "fr")', "Too many positional arguments"),
    ('emoji_scan.emojize(":x:", variant="text")', 'incompatible type "Literal'),
    ('n2: int = emoji_scan.get_emoji_by_name(":x:")', "Incompatible types in assignment"),
    ('emoji_scan.emoji_list("x")[0]["start"]', 'has no key "start"'),
    ('emoji_scan.no_such_function("x")', 'has no attribute "no_such_function"'),
]
# The same for the column functions, which the package's own annotations (py.typed) declare.
COLUMN_MISTAKES = [
    ('emoji_scan.columns.emoji_count(["x"], threads="2")', 'incompatible type "str"'),
    ('emoji_scan.columns.demojize(["x"], "fr")', "Too many positional arguments"),
    ('emoji_scan.columns.version(["x"], errors="ignore")', 'incompatible type "Literal'),
    ("emoji_scan.columns.emoji_list()", "Missing positional argument"),
]


def mypy(tmp_path, source):
    script = tmp_path / "user_script.py"
    script.write_text("import _scan\nimport emoji_scan.columns\n" + textwrap.dedent(source), encoding="utf-8")
    env = {key: value for key, value in os.environ.items() if key not in ("PYTHONPATH", "MYPYPATH")}
    return subprocess.run(
        [
            sys.executable,
            "-m",
            "mypy",
            "--strict",
            "--no-incremental",
            "--python-executable",
            sys.executable,
            "--cache-dir",
            os.devnull,
            str(script),
        ],
        cwd=tmp_path,
        env=env,
        capture_output=True,
        text=True,
        timeout=300,
    )


def test_a_users_script_type_checks(tmp_path):
    result = mypy(tmp_path, USER_SCRIPT)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "Success: no issues found" in result.stdout


def installed_editable():
    """Whether the package is installed in editable form, which mypy cannot follow."""
    direct_url = importlib.metadata.distribution("emoji-scan").read_text("direct_url.json") or "{}"
    return json.loads(direct_url).get("dir_info", {}).get("editable", False)


def column_mistakes():
    if installed_editable():
        pytest.skip("the package is installed in editable form, whose import hook mypy does not follow")
    return COLUMN_MISTAKES


@pytest.mark.parametrize("mistakes", [lambda: MISTAKES, column_mistakes], ids=["_scan", "emoji_scan.columns"])
def test_mistakes_are_rejected(tmp_path, mistakes):
    mistakes = mistakes()
    # One run for all the mistakes: each is reported on its own line.
    result = mypy(tmp_path, "\n".join(line for line, _ in mistakes))
    assert result.returncode == 1, result.stdout + result.stderr
    report = result.stdout.splitlines()
    for number, (line, words) in enumerate(mistakes, start=3):
        messages = [m for m in report if m.startswith(f"user_script.py:{number}:")]
        assert any(words in m for m in messages), (line, messages, result.stdout)


# A user of the public package alone: every function, the constants and the column functions.
PACKAGE_SCRIPT = """
    import emoji_scan
    from emoji_scan import columns, demojize, emoji_list


    def names(text: str, language: str) -> list[str]:
        return [demojize(m["emoji"], language=language, delimiters=("<", ">")) for m in emoji_list(text)]


    def shout(emoji: str) -> str:
        return emoji * 2


    spans: list[tuple[int, int]] = [(m["match_start"], m["match_end"]) for m in emoji_list("a \U0001f44d")]
    text: str = emoji_scan.emojize(":thumbs_up:", language="alias", delimiters=(":", ":"), variant="emoji_type")
    replaced: str = emoji_scan.replace_emoji("a \U0001f44d", shout) + emoji_scan.replace_emoji("b", replace=None)
    distinct: list[str] = emoji_scan.distinct_emoji_list("\U0001f44d\U0001f44d")
    count: int = emoji_scan.emoji_count("\U0001f44d\U0001f44d", unique=True)
    flags: list[bool] = [emoji_scan.is_emoji("x"), emoji_scan.purely_emoji("x")]
    released: float = emoji_scan.version("\U0001f44d")
    found: str | None = emoji_scan.get_emoji_by_name(":thumbs_up:", language="en")
    status: str = emoji_scan.emoji_status("\U0001f44d")
    codes: list[str] = emoji_scan.LANGUAGES + [emoji_scan.UNICODE_VERSION, emoji_scan.__version__]
    counts = columns.emoji_count(["\U0001f44d", None], unique=True, threads=2)
    print(names("\U0001f44d", "fr"), spans, text, replaced, distinct, count, flags, released, found, status, codes)
    print(counts)
"""
# Each line is a mistake that both checkers must report, on its line.
PACKAGE_MISTAKES = [
    'emoji_scan.emojize(":x:", "fr")',
    'emoji_scan.emojize(":x:", variant="text")',
    'emoji_scan.demojize("x", delimiters=(":",))',
    'emoji_scan.emoji_count("x", unique="yes")',
    'number: int = emoji_scan.get_emoji_by_name(":x:")',
    'emoji_scan.emoji_list("x")[0]["start"]',
    'emoji_scan.no_such_function("x")',
]


def write_script(tmp_path, source):
    script = tmp_path / "user_script.py"
    script.write_text(textwrap.dedent(source).lstrip("\n"), encoding="utf-8")
    return script


def user_environment():
    return {key: value for key, value in os.environ.items() if key not in ("PYTHONPATH", "MYPYPATH")}


def pyright(tmp_path, source):
    """The errors that pyright (basedpyright's or pyright's) reports in strict mode, by line."""
    folder = sysconfig.get_path("scripts")
    command = next((found for name in ("basedpyright", "pyright") if (found := shutil.which(name, path=folder))), None)
    if command is None:
        pytest.skip(
            f"no pyright in {folder}: pip install basedpyright (the test extra installs it where PyPI has node)"
        )
    write_script(tmp_path, source)
    (tmp_path / "pyrightconfig.json").write_text(json.dumps({"typeCheckingMode": "strict"}), encoding="utf-8")
    result = subprocess.run(
        [command, "--outputjson", "--pythonpath", sys.executable, "-p", str(tmp_path)],
        cwd=tmp_path,
        env=user_environment(),
        capture_output=True,
        text=True,
        timeout=300,
    )
    assert result.stdout, result.stderr
    report = json.loads(result.stdout)
    errors = {}
    for diagnostic in report["generalDiagnostics"]:
        if diagnostic["severity"] == "error":
            errors.setdefault(diagnostic["range"]["start"]["line"] + 1, []).append(diagnostic["message"])
    return errors


def test_a_users_script_of_the_package_runs_and_type_checks_with_mypy(tmp_path):
    script = write_script(tmp_path, PACKAGE_SCRIPT)
    ran = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True, text=True, timeout=60)
    assert ran.returncode == 0, ran.stderr
    result = mypy(tmp_path, PACKAGE_SCRIPT)
    assert result.returncode == 0, result.stdout + result.stderr


def test_a_users_script_of_the_package_type_checks_with_pyright(tmp_path):
    assert pyright(tmp_path, PACKAGE_SCRIPT) == {}


def test_pyright_rejects_the_mistakes(tmp_path):
    errors = pyright(tmp_path, "\n".join(["import emoji_scan"] + PACKAGE_MISTAKES))
    assert sorted(errors) == list(range(2, 2 + len(PACKAGE_MISTAKES))), errors


# The classes of the .emoji namespaces, which a type-checked script names where mypy cannot see
# the attributes that pandas and polars register at run time.
NAMESPACE_SCRIPT = """
import polars as pl
import emoji_scan.pandas
from emoji_scan.polars import EmojiExpr, EmojiSeries

counts: pl.Expr = EmojiExpr(pl.col("text")).count(unique=True, threads=2)
names: pl.Series = EmojiSeries(pl.Series(["\U0001f44d"])).demojize(language="fr", delimiters=("<", ">"))
versions: pl.Expr = EmojiExpr(pl.col("text")).version(errors="raise")
print(counts, names, versions, emoji_scan.pandas.EmojiAccessor)
"""
NAMESPACE_MISTAKES = [
    ('EmojiExpr(pl.col("text")).count(unique="yes")', 'incompatible type "str"'),
    ('EmojiExpr(pl.col("text")).status(errors="ignore")', 'incompatible type "Literal'),
    ('EmojiSeries(pl.Series(["x"])).emojize(variant="text")', 'incompatible type "Literal'),
    ('wrong: pl.Series = EmojiExpr(pl.col("text")).count()', "Incompatible types in assignment"),
]


def test_a_script_with_the_namespaces_type_checks(tmp_path):
    library("polars")
    library("pandas")
    result = mypy(tmp_path, NAMESPACE_SCRIPT)
    assert result.returncode == 0, result.stdout + result.stderr


def test_namespace_mistakes_are_rejected(tmp_path):
    library("polars")
    preamble = "import polars as pl\nfrom emoji_scan.polars import EmojiExpr, EmojiSeries\n"
    result = mypy(tmp_path, preamble + "\n".join(line for line, _ in NAMESPACE_MISTAKES))
    assert result.returncode == 1, result.stdout + result.stderr
    report = result.stdout.splitlines()
    # After the two lines that mypy() puts first and the two of the preamble.
    for number, (line, words) in enumerate(NAMESPACE_MISTAKES, start=5):
        messages = [m for m in report if m.startswith(f"user_script.py:{number}:")]
        assert any(words in m for m in messages), (line, messages, result.stdout)
