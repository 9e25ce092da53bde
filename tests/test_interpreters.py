"""The module in subinterpreters: those with a GIL of their own (3.12 on) and those sharing the main one.

Each interpreter gets its own cached objects (the names, the internal-failure class): the results
computed inside must equal the main interpreter's, and interpreters made and ended in turn must
leave nothing behind.
"""

import gc
import sys
import textwrap

import pytest

import _scan
from c_heap import c_heap_reader
from support import TYPICAL_CALLS

# The calls whose arguments can be written into an interpreter's code by their repr (no callable).
CALLS = [call for call in TYPICAL_CALLS if not any(callable(argument) for argument in call.args)]
TEXTS = [
    "",
    "I \u2764\ufe0f you \U0001f44d\U0001f3fd #\ufe0f\u20e3 \U0001f1fa\U0001f1f8 a\ufe0fb \u263a\U0001f415 " * 5,
    ":red_heart: :thumbs_up: ::dog: :xyz:cat: :Aquarius: :keycap_1: :thumbsup:",
    "\u00e9\u4e2d\U0001d538\U0001f600\0\ufe0e\U0001f3f4\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f",
]
# Run inside an interpreter: every call on every text, each error by its type and message, the
# note of a conversion error (the cached "add_note") and a replacement callable of its own.
OUTCOMES = textwrap.dedent(f"""
    import sys
    sys.path[:] = {sys.path!r}
    import _scan
    def outcome(name, text, args, kwargs):
        try:
            return getattr(_scan, name)(text, *args, **kwargs)
        except Exception as error:
            return (type(error).__name__, str(error))
    def notes():
        try:
            _scan.emoji_count("x", unique=1)
        except TypeError as error:
            return getattr(error, "__notes__", None)
    outcomes = repr((
        [[outcome(name, text, args, kwargs) for name, args, kwargs in {[(c.name, c.args, c.kwargs) for c in CALLS]!r}]
         for text in {TEXTS!r}],
        notes(),
        _scan.replace_emoji({TEXTS[1]!r}, lambda emoji: "<" + _scan.demojize(emoji) + ">"),
        _scan.__all__,
    ))
""")


def expected_outcomes():
    def outcome(call, text):
        try:
            return call.on(text)()
        except Exception as error:
            return (type(error).__name__, str(error))

    def notes():
        try:
            _scan.emoji_count("x", unique=1)
        except TypeError as error:
            return getattr(error, "__notes__", None)

    return repr(
        (
            [[outcome(call, text) for call in CALLS] for text in TEXTS],
            notes(),
            _scan.replace_emoji(TEXTS[1], lambda emoji: "<" + _scan.demojize(emoji) + ">"),
            _scan.__all__,
        )
    )


class Isolated:
    """Interpreters with a GIL of their own through the low-level module of each version."""

    def __init__(self):
        if sys.version_info >= (3, 13):
            import _interpreters

            self.module = _interpreters
        else:
            import _xxsubinterpreters

            self.module = _xxsubinterpreters

    def create(self):
        if sys.version_info >= (3, 13):
            return self.module.create("isolated")
        return self.module.create(isolated=True)

    def run(self, interpreter, code):
        """None, or the failure's text."""
        if sys.version_info >= (3, 13):
            failure = self.module.exec(interpreter, code)
            return None if failure is None else failure.formatted
        try:
            self.module.run_string(interpreter, code)
        except self.module.RunFailedError as error:
            return str(error)
        return None

    def destroy(self, interpreter):
        self.module.destroy(interpreter)


needs_isolated = pytest.mark.skipif(sys.version_info < (3, 12), reason="interpreters with a GIL of their own: 3.12 on")


def in_interpreter(interpreters, interpreter, code, tmp_path):
    """Runs code in the interpreter; the value its variable `outcomes` ends with."""
    out = tmp_path / "outcomes"
    failure = interpreters.run(interpreter, code + f"\nwith open({str(out)!r}, 'w') as f:\n    f.write(outcomes)\n")
    assert failure is None, failure
    return out.read_text()


@needs_isolated
def test_isolated_interpreter_computes_what_the_main_one_does(tmp_path):
    interpreters = Isolated()
    interpreter = interpreters.create()
    try:
        # Twice: the objects made by the first round serve the second.
        assert in_interpreter(interpreters, interpreter, OUTCOMES, tmp_path) == expected_outcomes()
        assert in_interpreter(interpreters, interpreter, OUTCOMES, tmp_path) == expected_outcomes()
    finally:
        interpreters.destroy(interpreter)
    assert _scan.is_emoji("\U0001f600") is True


@needs_isolated
def test_isolated_interpreters_side_by_side(tmp_path):
    # Calls alternate between interpreters on one thread: each must reach its own objects.
    interpreters = Isolated()
    first, second = interpreters.create(), interpreters.create()
    try:
        for _ in range(3):
            for interpreter in (first, second):
                assert in_interpreter(interpreters, interpreter, OUTCOMES, tmp_path) == expected_outcomes()
            assert _scan.emoji_list("\U0001f600") == [{"emoji": "\U0001f600", "match_start": 0, "match_end": 1}]
    finally:
        interpreters.destroy(first)
        interpreters.destroy(second)


# Each cycle makes an interpreter, imports the module, makes its objects (emoji_list's keys and
# a conversion error's note) and ends the interpreter.
CYCLE = textwrap.dedent(f"""
    import sys
    sys.path[:] = {sys.path!r}
    import _scan
    assert _scan.emoji_list("a\U0001f600") == [{{"emoji": "\U0001f600", "match_start": 1, "match_end": 2}}]
    try:
        _scan.emoji_count("x", unique=1)
    except TypeError:
        pass
""")
CYCLES = 100


def growth(make, run, destroy, measure, cycles=CYCLES):
    """What measure() grows by over the cycles, after a few to warm up."""

    def cycle():
        interpreter = make()
        try:
            failure = run(interpreter, CYCLE)
            assert failure is None, failure
        finally:
            destroy(interpreter)

    for _ in range(5):
        cycle()
    gc.collect()
    before = measure()
    for _ in range(cycles):
        cycle()
    gc.collect()
    return measure() - before


@needs_isolated
def test_isolated_interpreters_made_and_ended_leave_no_c_heap_behind():
    in_use = c_heap_reader()
    if in_use is None:
        pytest.skip("the C heap cannot be read here")
    interpreters = Isolated()

    def blank(interpreter, code):
        return interpreters.run(interpreter, "pass")

    # The interpreters of 3.12 and 3.13 leave some 400 KB each of their own; the module's part
    # must be within the noise of that, a kilobyte a cycle.
    own = growth(interpreters.create, blank, interpreters.destroy, in_use)
    left = growth(interpreters.create, interpreters.run, interpreters.destroy, in_use)
    assert left - own < CYCLES * 1024


def test_legacy_interpreters_made_and_ended_leave_no_objects_behind():
    # Interpreters that share the main one's allocator: every object they leave stays in its
    # count of blocks.
    try:
        import _testcapi
    except ImportError:
        pytest.skip("no _testcapi in this interpreter")
    if not hasattr(_testcapi, "run_in_subinterp"):
        pytest.skip("no subinterpreter support in this interpreter")

    def run(interpreter, code):
        status = _testcapi.run_in_subinterp(code)
        return None if status == 0 else f"exit status {status}"

    def nothing():
        return None

    own = growth(nothing, lambda i, code: run(i, "pass"), lambda i: None, sys.getallocatedblocks, 50)
    if own > 50:
        pytest.skip(f"this interpreter's own subinterpreters leave {own} blocks behind in 50 cycles")
    left = growth(nothing, run, lambda i: None, sys.getallocatedblocks, 50)
    assert left - own < 50


@pytest.mark.skipif(sys.version_info < (3, 14), reason="concurrent.interpreters: 3.14 on")
def test_concurrent_interpreters(tmp_path):
    from concurrent import interpreters

    interpreter = interpreters.create()
    try:
        interpreter.exec(OUTCOMES)
        out = tmp_path / "outcomes"
        interpreter.exec(f"with open({str(out)!r}, 'w') as f:\n    f.write(outcomes)\n")
        assert out.read_text() == expected_outcomes()
        assert interpreter.call(_scan.demojize, "I \u2764\ufe0f you") == "I :red_heart: you"
    finally:
        interpreter.close()


@pytest.mark.skipif(sys.version_info < (3, 14), reason="InterpreterPoolExecutor: 3.14 on")
def test_interpreter_pool_gives_one_interpreters_results():
    from concurrent.futures import InterpreterPoolExecutor

    chunks = [f"{n} {TEXTS[1]} {TEXTS[3]} :thumbs_up: {n}" * 20 for n in range(16)]
    setup = f"import sys; sys.path[:] = {sys.path!r}"
    with InterpreterPoolExecutor(max_workers=4, initializer=exec, initargs=(setup,)) as pool:
        for function in (_scan.demojize, _scan.emojize, _scan.replace_emoji, _scan.emoji_list, _scan.emoji_count):
            assert list(pool.map(function, chunks)) == [function(chunk) for chunk in chunks]


def test_legacy_interpreter_of_concurrent_interpreters():
    if sys.version_info < (3, 14):
        pytest.skip("the legacy configuration of _interpreters: 3.14 on")
    import _interpreters

    shared = _interpreters.create("legacy")
    try:
        failure = _interpreters.exec(
            shared,
            f"import sys\nsys.path[:] = {sys.path!r}\n"
            + textwrap.dedent("""
            import _scan
            assert _scan.demojize("I \u2764\ufe0f you") == "I :red_heart: you"
            assert _scan.__all__[-1] == "UNICODE_VERSION" and _scan.LANGUAGES[0] == "en"
        """),
        )
        assert failure is None, failure
    finally:
        _interpreters.destroy(shared)
    assert _scan.is_emoji("\U0001f600") is True


@needs_isolated
def test_column_module_in_an_isolated_interpreter(tmp_path):
    columns = pytest.importorskip("emoji_scan._columns")
    code = textwrap.dedent(f"""
        import sys
        sys.path[:] = {sys.path!r}
        import emoji_scan._columns as columns
        try:
            columns.demojize("not a column")
        except TypeError as error:
            refused = str(error)
        outcomes = repr((columns.available_cores(), refused))
    """)
    try:
        columns.demojize("not a column")
    except TypeError as error:
        refused = str(error)
    interpreters = Isolated()
    interpreter = interpreters.create()
    try:
        assert in_interpreter(interpreters, interpreter, code, tmp_path) == repr((columns.available_cores(), refused))
    finally:
        interpreters.destroy(interpreter)


# The public package in an interpreter of its own: its functions are _scan's entries, whose
# C functions the first import in the process records; every later one finds the same.
PACKAGE_OUTCOMES = textwrap.dedent(f"""
    import sys
    sys.path[:] = {sys.path!r}
    import emoji_scan
    def outcome(name, text, args, kwargs):
        try:
            return getattr(emoji_scan, name)(text, *args, **kwargs)
        except Exception as error:
            return (type(error).__name__, str(error))
    outcomes = repr((
        [[outcome(name, text, args, kwargs) for name, args, kwargs in {[(c.name, c.args, c.kwargs) for c in CALLS]!r}]
         for text in {TEXTS!r}],
        emoji_scan.demojize.__module__,
        emoji_scan.demojize.__text_signature__,
    ))
""")


@needs_isolated
def test_public_package_in_isolated_interpreters_side_by_side(tmp_path):
    import emoji_scan

    def outcome(call, text):
        try:
            return call.on(text)()
        except Exception as error:
            return (type(error).__name__, str(error))

    expected = repr(
        (
            [[outcome(call, text) for call in CALLS] for text in TEXTS],
            "emoji_scan",
            emoji_scan.demojize.__text_signature__,
        )
    )
    interpreters = Isolated()
    first, second = interpreters.create(), interpreters.create()
    try:
        for interpreter in (first, second, first):
            assert in_interpreter(interpreters, interpreter, PACKAGE_OUTCOMES, tmp_path) == expected
    finally:
        interpreters.destroy(first)
        interpreters.destroy(second)
    assert emoji_scan.is_emoji("\U0001f600") is True
