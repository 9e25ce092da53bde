"""Calls of every module function, and a sweep that makes one allocation of each fail in turn.

Both failure sweeps use these: the interpreter's allocations (test_out_of_memory.py) and the
module's C++ allocations (test_allocation_failures.py, in a process of its own). Under an
injected failure a call must give its ordinary outcome or MemoryError, and nothing else.
"""

import contextlib
import gc
import importlib.util
import sys

import _scan
from support import TYPICAL_CALLS, fresh

try:
    import numpy
except ImportError:  # the numpy flag is covered where numpy is installed
    numpy = None


class Outer:
    class Inner:
        pass


def bracketed(emoji):
    return "[" + emoji + "]"


def widening(emoji):
    """A replacement wider than the text before it, then one wider still."""
    return "\u4e00" if emoji == "\U0001f44d" else "\U0001d49c"


# A callable that raises, KeyError of the emoji. It is no Python function: when the interpreter
# cannot make the frame object for a Python function's traceback, it loses the exception and
# raises SystemError itself (3.11 to 3.13; sorted(key=...) shows the same).
failing = {}.__getitem__


# An emojize text dense in names whose last name is the first to need a longer key and a longer
# emoji than those before it: the buffers of the scan grow while the result str is held.
DENSE_NAMES = ":dog:" * 5000 + ":thumbs_up_medium_skin_tone:"

# (function, arguments): each call is made with new objects, so nothing a previous call cached
# (UTF-8 forms) spares an allocation. The arguments are built before the failure is armed.
# The typical calls of every function, then the paths that they do not take.
CALLS = [(call.name, lambda call=call: call.anew().arguments()) for call in TYPICAL_CALLS]
CALLS += [
    ("demojize", lambda: ((fresh("I \u2764\ufe0f you \U0001f44d\U0001f3fd"),), {})),
    ("demojize", lambda: ((fresh("plain ascii"),), {})),
    ("demojize", lambda: ((fresh("\U0001f44d \u00e9"),), {"language": fresh("es"), "delimiters": ("<", ">")})),
    # A result written in each form in turn (ASCII, Latin-1, 2-byte, 4-byte) that outgrows its first room.
    ("demojize", lambda: ((fresh("\U0001f44d" * 5 + "\u00e9\u26d1\U0001d49c"),), {})),
    ("demojize", lambda: ((fresh("a"),), {"language": fresh("xx")})),
    ("demojize", lambda: ((fresh("a"),), {"delimiters": [":", ":"]})),
    ("emojize", lambda: ((fresh("I :red_heart: you :dog: :xyz:"),), {})),
    ("emojize", lambda: ((fresh("\u00e9 :chien: \u00e9"),), {"language": fresh("fr")})),
    ("emojize", lambda: ((fresh("{thumbs_up}{Aquarius}"),), {"delimiters": ("{", "}"), "variant": "text_type"})),
    ("emojize", lambda: ((fresh("<<<dog>> \u4e2d"),), {"delimiters": ("<<", ">>")})),
    ("emojize", lambda: ((fresh("no names here"),), {})),
    ("emojize", lambda: ((fresh(DENSE_NAMES),), {})),
    ("emojize", lambda: ((fresh("a"),), {"variant": fresh("TEXT")})),
    ("emojize", lambda: ((fresh("a"),), {"delimiters": ("", ":")})),
    ("emojize", lambda: ((fresh("a"),), {"language": None})),
    ("replace_emoji", lambda: ((fresh("a\U0001f44db\ufe0f"),), {})),
    ("replace_emoji", lambda: ((fresh("a longer text, \U0001f44d\ufe0f, past any inline buffer"),), {})),
    ("replace_emoji", lambda: ((fresh("a\U0001f44db \u2764\ufe0f"), fresh("<3")), {})),
    ("replace_emoji", lambda: ((fresh("a\U0001f44db \u2764\ufe0f"), bracketed), {})),
    ("replace_emoji", lambda: ((fresh("a\U0001f44db\u00e9\U0001f44d\u2764"), widening), {})),
    ("replace_emoji", lambda: ((fresh("a\U0001f44db"), failing), {})),
    ("replace_emoji", lambda: ((fresh("a\U0001f44db"), 5), {})),
    ("emoji_list", lambda: ((fresh("I \u2764\ufe0f \U0001f1e8\U0001f1f1!"),), {})),
    ("emoji_list", lambda: ((fresh("plain"),), {})),
    ("emoji_list", lambda: ((fresh("\U0001f44d\U0001f3fd" * 40),), {})),
    ("distinct_emoji_list", lambda: ((fresh("\U0001f44d\U0001f44d\U0001f3fd\U0001f44d"),), {})),
    ("emoji_count", lambda: ((fresh("\U0001f44d\U0001f44d\U0001f3fd\U0001f44d"),), {"unique": True})),
    ("emoji_count", lambda: ((fresh("\U0001f44d a"),), {})),
    ("emoji_count", lambda: ((fresh("a"),), {"unique": 1})),
    ("is_emoji", lambda: ((fresh("\U0001f600"),), {})),
    ("is_emoji", lambda: ((5,), {})),
    ("is_emoji", lambda: ((Outer.Inner(),), {})),
    ("is_emoji", lambda: ((fresh("a\ud800"),), {})),
    ("is_emoji", lambda: ((), {})),
    ("is_emoji", lambda: ((), {fresh("strin"): 1})),
    ("is_emoji", lambda: ((), {fresh("\u00e9t\u00e9"): 1})),
    ("is_emoji", lambda: (("a", "b"), {})),
    ("purely_emoji", lambda: ((fresh("\U0001f44d\U0001f3fd\U0001f44d"),), {})),
    ("version", lambda: ((fresh("\U0001f44b\U0001f3fb"),), {})),
    ("version", lambda: ((fresh(":thumbsup:"),), {})),
    ("version", lambda: ((fresh("abc"),), {})),
    ("get_emoji_by_name", lambda: ((fresh(":pulgar_hacia_arriba:"),), {"language": fresh("es")})),
    ("get_emoji_by_name", lambda: ((fresh(":xyz:"),), {})),
    ("emoji_status", lambda: ((fresh("\u263a"),), {})),
    ("emoji_status", lambda: ((fresh("a"),), {})),
]
if numpy is not None:
    CALLS += [
        ("emoji_count", lambda: ((fresh("\U0001f44d\U0001f44d"),), {"unique": numpy.True_})),
        ("emoji_count", lambda: ((fresh("\U0001f44d\U0001f44d"),), {"unique": numpy.bool_(False)})),
    ]


def call_id(index):
    name, make = CALLS[index]
    args, kwargs = make()
    shown = [repr(a)[:24] for a in args] + [f"{k}={v!r}"[:24] for k, v in kwargs.items()]
    return f"{index}:{name}({', '.join(shown)})"


def exec_step():
    """A call of the module's exec step on a new module object (multi-phase initialisation)."""
    spec = importlib.util.find_spec("_scan")
    module = importlib.util.module_from_spec(spec)

    def call():
        spec.loader.exec_module(module)
        return module

    return call


def prepared(index):
    """A call of CALLS[index] with its arguments already made."""
    name, make = CALLS[index]
    function = getattr(_scan, name)
    args, kwargs = make()
    return lambda: function(*args, **kwargs)


def outcome(call):
    try:
        return call()
    except BaseException as error:  # the module's internal failure is a BaseException
        return error


def describe(value):
    if isinstance(value, BaseException):
        return (type(value), str(value), getattr(value, "__notes__", None))
    if type(value) is type(_scan):
        return (type(value), value.__all__, value.LANGUAGES, value.UNICODE_VERSION)
    return (type(value), value)


def is_expected(got, expected):
    """got is the ordinary outcome (a note that could not be attached may be missing), or MemoryError."""
    if type(got) is MemoryError:
        return True
    got, expected = describe(got), describe(expected)
    if got == expected:
        return True
    # An exception without its parameter note: attaching the note needed memory (a failed
    # add_note may leave an empty list of notes behind).
    return issubclass(expected[0], BaseException) and got[:2] == expected[:2] and not got[2]


@contextlib.contextmanager
def collection_paused():
    """A collection would run the gc callbacks of other code (hypothesis has one) under the
    injected failure, and the interpreter reports their failure to the unraisable hook."""
    collecting = gc.isenabled()
    gc.disable()
    try:
        yield
    finally:
        if collecting:
            gc.enable()


def sweep(prepare, arm, disarm, limit):
    """Makes the n-th allocation of a call fail, for n = 0, 1, ..., until the call ends before it.

    prepare() makes the call (its arguments included) before the failure is armed; arm(n) makes
    the n-th allocation from now fail; disarm() removes the failure and tells whether it happened.
    Returns the number of failure points and the unexpected outcomes as (n, got, expected);
    raises AssertionError when the call still meets the failure after limit points.
    """
    expected = outcome(prepare())
    unexpected = []
    with collection_paused():
        for n in range(limit):
            call = prepare()
            # The call is made here, not through outcome(): a failure in the frame of a helper
            # that is entered under the injection is the interpreter's, not the module's.
            arm(n)
            try:
                got = call()
            except BaseException as error:
                got = error
            finally:
                fired = disarm()
            if not fired:
                return n, unexpected
            if not is_expected(got, expected):
                unexpected.append((n, describe(got), describe(expected)))
    raise AssertionError(f"the call still met an injected failure after {limit} failure points")


def sweep_all(arm, disarm, limit):
    """Sweeps every call of CALLS and the exec step: {call: (failure points, unexpected outcomes)}."""
    results = {call_id(i): sweep(lambda i=i: prepared(i), arm, disarm, limit) for i in range(len(CALLS))}
    results["exec step"] = sweep(exec_step, arm, disarm, limit)
    return results


class UnraisableRecorder:
    """Replaces sys.unraisablehook while in use and keeps what reaches it."""

    def __init__(self):
        self.reports = []

    def __enter__(self):
        self.previous = sys.unraisablehook
        sys.unraisablehook = lambda report: self.reports.append(
            (type(report.exc_value).__name__, str(report.exc_value), repr(report.object), report.err_msg)
        )
        return self

    def __exit__(self, *exc):
        sys.unraisablehook = self.previous
