"""Calls from many threads at once, callables that re-enter the module, and subinterpreters.

Every result must equal the one computed first on a single thread. The switch interval
is lowered so that the interpreter changes threads between the calls' own steps, and
the replace callables sleep(0) to hand the interpreter to another thread in the
middle of a call.
"""

import subprocess
import sys
import textwrap
import threading
import time

import pytest

import _scan
from support import TYPICAL_CALLS, function, rewritten

THREADS = 8
ROUNDS = 30

SHARED_TEXTS = [
    "",
    "plain ASCII text without any emoji at all, " * 20,
    "I \u2764\ufe0f you \U0001f44d\U0001f3fd #\ufe0f\u20e3 \U0001f1fa\U0001f1f8 a\ufe0fb \u263a\U0001f415 " * 40,
    "\U0001f468\u200d\U0001f469\u200d\U0001f467\U0001f3f3\ufe0f\u200d\U0001f308\U0001f468\u200d" * 30,
    ":red_heart: :thumbs_up: ::dog: :xyz:cat: :Aquarius: :keycap_1: :thumbsup: " * 30,
    "\U0001f600",
    ":+1:",
    "\u00e9\u4e2d\U0001d538\U0001f600\0\ufe0e\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f",
]


def outcome(call):
    """The result, or the type and message of the exception: equal for equal behaviour."""
    try:
        return call()
    except Exception as error:
        return (type(error), str(error))


def available_calls():
    """The typical calls, each of which is made on every shared text."""
    return [call for call in TYPICAL_CALLS if hasattr(_scan, call.name)]


class Raised(Exception):
    pass


def named(emoji):
    """A replacement built from the module itself, with a thread switch in the middle."""
    count = _scan.emoji_count(emoji)
    time.sleep(0)
    return f"[{_scan.demojize(emoji)}|{count}|{_scan.is_emoji(emoji)}]"


def nested(emoji):
    """replace_emoji inside replace_emoji's callable."""
    return "(" + _scan.replace_emoji(emoji + " " + emoji, named) + ")"


class RaisesEvery:
    """Raises on every n-th call; the exception must reach the caller unchanged."""

    def __init__(self, every):
        self.every = every
        self.calls = 0
        self.raised = []

    def __call__(self, emoji):
        self.calls += 1
        time.sleep(0)
        if self.calls % self.every == 0:
            error = Raised(emoji)
            self.raised.append(error)
            raise error
        return named(emoji)


@pytest.fixture
def frequent_switches():
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    yield
    sys.setswitchinterval(interval)


def run_threads(targets):
    """Starts every target at once and returns the failures they recorded."""
    failures = []
    barrier = threading.Barrier(len(targets))

    def run(target):
        try:
            barrier.wait()
            target(failures)
        except BaseException as error:  # noqa: B902 - every failure must reach the test
            failures.append(("raised", repr(error)))

    threads = [threading.Thread(target=run, args=(t,)) for t in targets]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return failures


def test_every_function_from_many_threads(frequent_switches):
    calls = available_calls()
    expected = [[outcome(call.on(text)) for call in calls] for text in SHARED_TEXTS]
    function("replace_emoji")
    replaced = {text: _scan.replace_emoji(text, named) for text in SHARED_TEXTS}
    replaced_nested = {text: _scan.replace_emoji(text, nested) for text in SHARED_TEXTS}

    def caller(offset):
        def target(failures):
            for round_ in range(ROUNDS):
                for i in range(len(SHARED_TEXTS)):
                    k = (i + offset + round_) % len(SHARED_TEXTS)
                    text = SHARED_TEXTS[k]
                    for call, want in zip(calls, expected[k]):
                        got = outcome(call.on(text))
                        if got != want:
                            failures.append((call.label, k, got, want))

        return target

    def replacer(failures):
        for _ in range(ROUNDS // 3):
            for text in SHARED_TEXTS:
                if _scan.replace_emoji(text, named) != replaced[text]:
                    failures.append(("replace_emoji", "named", text))
                if _scan.replace_emoji(text, nested) != replaced_nested[text]:
                    failures.append(("replace_emoji", "nested", text))

    def failing_replacer(failures):
        for every in (1, 2, 3, 7):
            for text in SHARED_TEXTS:
                callable_ = RaisesEvery(every)
                found = _scan.emoji_count(text)
                try:
                    result = _scan.replace_emoji(text, callable_)
                except Raised as error:
                    if callable_.raised != [error] or callable_.calls != every:
                        failures.append(("raised", every, text, callable_.calls))
                else:
                    if found >= every or result != replaced[text]:
                        failures.append(("not raised", every, text, found))

    targets = [caller(n) for n in range(THREADS)] + [replacer] * 3 + [failing_replacer] * 3
    assert run_threads(targets) == []


def test_reentrant_calls_resume_where_they_were():
    replace_emoji = function("replace_emoji")

    def deeper(depth, replace):
        def replacement(emoji):
            if depth == 4:
                return emoji + "!"
            # The inner call runs over other text; the outer one must resume where it was.
            return "<" + replace("a" + emoji + "\ufe0fb" + emoji, deeper(depth + 1, replace)) + ">"

        return replacement

    text = "x\U0001f44d\U0001f3fdy\ufe0f\u2764\ufe0f"
    result = replace_emoji(text, deeper(0, replace_emoji))
    assert result == rewritten(text, deeper(0, rewritten))
    assert result.count("!") == 2 * 2**4

    def inner_fails(emoji):
        return replace_emoji(emoji, lambda e: 1 / 0)

    with pytest.raises(ZeroDivisionError):
        replace_emoji(text, inner_fails)
    assert replace_emoji(text, lambda e: e) == "x\U0001f44d\U0001f3fdy\u2764\ufe0f"


def _run_in_subinterpreter():
    try:
        import _testcapi
    except ImportError:
        return None
    return getattr(_testcapi, "run_in_subinterp", None)


SUBINTERPRETERS = 6


def test_imports_in_subinterpreters_at_once(frequent_switches, tmp_path):
    run_in_subinterp = _run_in_subinterpreter()
    if run_in_subinterp is None:
        pytest.skip("no subinterpreter support in this interpreter")
    # Those whose arguments are written in the subinterpreter's code by their repr (no callable).
    calls = [call for call in available_calls() if not any(callable(argument) for argument in call.args)]
    expected = [[repr(outcome(call.on(text))) for call in calls] for text in SHARED_TEXTS]
    written = [(call.name, call.args, call.kwargs) for call in calls]

    def code(out):
        return textwrap.dedent(f"""
            import sys, time
            sys.path[:] = {sys.path!r}
            import _scan
            def outcome(function, text, args, kwargs):
                try:
                    return function(text, *args, **kwargs)
                except Exception as error:
                    return (type(error), str(error))
            def switching(emoji):
                time.sleep(0)
                return emoji
            failures = []
            for round_ in range(3):
                for text, want in zip({SHARED_TEXTS!r}, {expected!r}):
                    got = [repr(outcome(getattr(_scan, name), text, args, kwargs)) for name, args, kwargs in {written!r}]
                    if got != want:
                        failures.append(text)
                    if hasattr(_scan, "replace_emoji") and _scan.replace_emoji(text, switching) != \\
                            _scan.replace_emoji(text, lambda e: e):
                        failures.append(text)
            with open({out!r}, "w") as f:
                f.write(repr((failures, _scan.__all__[-1], _scan.LANGUAGES[0])))
        """)

    outputs = [str(tmp_path / f"out{n}") for n in range(SUBINTERPRETERS)]
    statuses = [None] * SUBINTERPRETERS

    def target(n):
        def run(failures):
            statuses[n] = run_in_subinterp(code(outputs[n]))

        return run

    def main_interpreter_caller(failures):
        for _ in range(ROUNDS):
            for text, want in zip(SHARED_TEXTS, expected):
                if [repr(outcome(call.on(text))) for call in calls] != want:
                    failures.append(text)

    assert run_threads([target(n) for n in range(SUBINTERPRETERS)] + [main_interpreter_caller] * 2) == []
    assert statuses == [0] * SUBINTERPRETERS
    for out in outputs:
        with open(out) as f:
            assert f.read() == repr(([], "UNICODE_VERSION", "en"))
    assert _scan.is_emoji("\U0001f600") is True


def test_objects_cached_by_an_ended_subinterpreter_stay_valid(tmp_path):
    # In a fresh process the first conversion error, and so the first use of the cached
    # names, happens inside subinterpreters that end before the main interpreter uses them.
    if _run_in_subinterpreter() is None:
        pytest.skip("no subinterpreter support in this interpreter")
    out = str(tmp_path / "notes")
    record = textwrap.dedent(f"""
        import sys
        sys.path[:] = {sys.path!r}
        import _scan
        try:
            _scan.emoji_count("x", unique=1)
        except TypeError as error:
            with open({out!r}, "a") as f:
                f.write(repr((getattr(error, "__notes__", None), _scan.__all__[-1])) + "\\n")
    """)
    code = f"import _testcapi\nfor _ in range(3): assert _testcapi.run_in_subinterp({record!r}) == 0\n{record}"
    subprocess.run([sys.executable, "-c", code], check=True)
    with open(out) as f:
        recorded = f.read().splitlines()
    notes = ["while processing 'unique'"] if sys.version_info >= (3, 11) else None
    assert recorded == [repr((notes, "UNICODE_VERSION"))] * 4
