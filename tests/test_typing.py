"""A user's script type-checks with mypy against the stub installed with the module.

The stub is found the way a user's mypy finds it: from the interpreter's
site-packages, with nothing from the source tree on the search path.
"""

import os
import subprocess
import sys
import textwrap

import pytest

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
]


def mypy(tmp_path, source):
    script = tmp_path / "user_script.py"
    script.write_text("import _scan\n" + textwrap.dedent(source), encoding="utf-8")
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


def test_mistakes_are_rejected(tmp_path):
    # One run for all the mistakes: each is reported on its own line.
    result = mypy(tmp_path, "\n".join(line for line, _ in MISTAKES))
    assert result.returncode == 1, result.stdout + result.stderr
    report = result.stdout.splitlines()
    for number, (line, words) in enumerate(MISTAKES, start=2):
        messages = [m for m in report if m.startswith(f"user_script.py:{number}:")]
        assert any(words in m for m in messages), (line, messages, result.stdout)
