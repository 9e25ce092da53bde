"""No call leaks a reference or memory, on success and on every error path.

Each case is called a few thousand times. Afterwards the reference counts of every
object it was given (arguments, delimiter items, what a callable returns) must be
unchanged, and the memory in use must be flat: the Python allocators' through
tracemalloc, the C heap's (where the C++ buffers live) through mallinfo2, and the
resident set for large texts, where one leaked buffer per call is megabytes.
"""

import ctypes
import gc
import os
import sys
import tracemalloc

import pytest

import _scan
from c_heap import c_heap_reader
import support
from support import TYPICAL_CALLS, expect_notes, fresh, function

CALLS = 2000
WARMUP = 50

# Thresholds, calibrated by the tests at the end of this file. The smallest object
# that can be leaked (a bare object(), 16 bytes under pymalloc) leaked once per call
# grows the traced memory by 16 * CALLS = 32000 bytes, four times TRACED_LIMIT; any
# leak of 4 bytes or more per call on average is caught. The same holds for the C
# heap: one malloc(16) per call is 16 * CALLS bytes of payload (plus chunk headers).
TRACED_LIMIT = 8 * 1024
HEAP_LIMIT = 8 * 1024
# Large texts: one leaked output buffer of BIG_TEXT (181 KB of UTF-8) per call over
# BIG_CALLS calls is 36 MB of resident memory, four times RSS_LIMIT.
BIG_CALLS = 200
RSS_LIMIT = 8 * 1024 * 1024

try:
    import numpy
except ImportError:  # numpy booleans are covered where numpy is installed
    numpy = None


class OddStr(str):
    """A str subclass whose comparison and hash lie; the module must read its characters only."""

    def __eq__(self, other):
        return True

    def __ne__(self, other):
        return False

    def __hash__(self):
        return 7


class OddTuple(tuple):
    def __len__(self):
        return 5


class CallableStr(str):
    """Both a str and a callable: replace_emoji calls it."""

    def __call__(self, emoji):
        return self


NumpyLikeBool = type("bool_", (), {"__module__": "numpy", "__bool__": lambda self: True})
NumpyLikeBoolWithoutTruth = type("bool_", (), {"__module__": "numpy"})
NumpyLikeBoolThatRaises = type("bool", (), {"__module__": "numpy", "__bool__": lambda self: 1 / 0})

TEXT = fresh(support.TEXT)
ODD_TEXT = OddStr(TEXT)
EMOJI = fresh(support.EMOJI)
NAMES = fresh(support.NAMES)
ALIAS_NAME = fresh(":thumb", "sup:")
SURROGATE = fresh("a", "\ud800")
LANGUAGE = fresh("e", "s")
ALIAS = fresh("ali", "as")
BAD_LANGUAGE = fresh("x", "x")
OPENING, CLOSING = fresh("<", "<"), fresh(">", ">")
DELIMITERS = (OPENING, CLOSING)
ODD_DELIMITERS = OddTuple((OddStr("{"), OddStr("}")))
TEXT_TYPE = fresh("text", "_type")
BAD_VARIANT = fresh("TEXT", "_TYPE")
REPLACEMENT = fresh("[", "emoji]")
ODD_REPLACEMENT = OddStr(REPLACEMENT)
CALLABLE_STR = CallableStr(REPLACEMENT)
NOT_A_STR = object()
BYTES = fresh("by", "tes").encode()  # b"x" would be the interpreter's shared one-byte object
SURROGATE_RESULT = fresh("\udcff", "x")
KEYWORD = fresh("stri", "ng")
BAD_KEYWORD = fresh("strin", "")


def returning(value):
    def replace(emoji):
        return value

    return replace


def raising(emoji):
    raise LookupError(emoji)


def calling_back(emoji):
    return _scan.demojize(emoji)


class RaisesOnSecondCall:
    def __init__(self):
        self.calls = 0

    def __call__(self, emoji):
        self.calls += 1
        if self.calls % 2 == 0:
            raise KeyError(emoji)
        return emoji


RETURNS_REPLACEMENT = returning(REPLACEMENT)
RETURNS_ODD = returning(ODD_REPLACEMENT)
RETURNS_NONE = returning(None)
RETURNS_OBJECT = returning(NOT_A_STR)
RETURNS_SURROGATE = returning(SURROGATE_RESULT)
SECOND_CALL_RAISES = RaisesOnSecondCall()

# (function, args, kwargs, exception type or None, note parameter or None)
CASES = [
    # successes: the typical calls of every function (with arguments of their own), then more
    *((call.name, *call.anew().arguments(), None, None) for call in TYPICAL_CALLS),
    ("is_emoji", (ODD_TEXT,), {}, None, None),
    ("purely_emoji", (TEXT,), {}, None, None),
    ("emoji_list", (ODD_TEXT,), {}, None, None),
    ("emoji_count", (TEXT,), {"unique": NumpyLikeBool()}, None, None),
    ("demojize", (ODD_TEXT,), {"language": LANGUAGE, "delimiters": DELIMITERS}, None, None),
    ("demojize", (TEXT,), {"language": ALIAS, "delimiters": ODD_DELIMITERS}, None, None),
    ("emojize", (NAMES,), {"language": ALIAS, "variant": TEXT_TYPE}, None, None),
    ("emojize", (fresh("<<thumbs_up>>"),), {"delimiters": DELIMITERS}, None, None),
    ("replace_emoji", (TEXT, REPLACEMENT), {}, None, None),
    ("replace_emoji", (TEXT,), {"replace": ODD_REPLACEMENT}, None, None),
    ("replace_emoji", (TEXT, RETURNS_REPLACEMENT), {}, None, None),
    ("replace_emoji", (TEXT, RETURNS_ODD), {}, None, None),
    ("replace_emoji", (TEXT, CALLABLE_STR), {}, None, None),
    ("replace_emoji", (TEXT, calling_back), {}, None, None),
    ("version", (ALIAS_NAME,), {}, None, None),
    ("get_emoji_by_name", (NAMES,), {}, None, None),
    ("is_emoji", (), {KEYWORD: EMOJI}, None, None),
    # binding errors
    ("is_emoji", (), {}, TypeError, None),
    ("is_emoji", (EMOJI, EMOJI), {}, TypeError, None),
    ("replace_emoji", (TEXT, REPLACEMENT, REPLACEMENT), {}, TypeError, None),
    ("is_emoji", (EMOJI,), {KEYWORD: EMOJI}, TypeError, None),
    ("demojize", (TEXT,), {BAD_KEYWORD: EMOJI}, TypeError, None),
    ("emojize", (NAMES, LANGUAGE), {}, TypeError, None),
    # conversion errors, each with its note
    ("is_emoji", (5,), {}, TypeError, "string"),
    ("purely_emoji", (None,), {}, TypeError, "string"),
    ("emoji_list", (SURROGATE,), {}, UnicodeEncodeError, "string"),
    ("distinct_emoji_list", (BYTES,), {}, TypeError, "string"),
    ("emoji_status", (SURROGATE,), {}, UnicodeEncodeError, "string"),
    ("version", (NOT_A_STR,), {}, TypeError, "string"),
    ("get_emoji_by_name", (SURROGATE,), {}, UnicodeEncodeError, "name"),
    ("get_emoji_by_name", (ALIAS_NAME,), {"language": SURROGATE}, UnicodeEncodeError, "language"),
    ("emoji_count", (TEXT,), {"unique": 1}, TypeError, "unique"),
    ("emoji_count", (TEXT,), {"unique": NumpyLikeBoolWithoutTruth()}, TypeError, "unique"),
    ("emoji_count", (TEXT,), {"unique": NumpyLikeBoolThatRaises()}, ZeroDivisionError, "unique"),
    ("demojize", (TEXT,), {"language": None}, TypeError, "language"),
    ("demojize", (TEXT,), {"delimiters": [OPENING, CLOSING]}, TypeError, "delimiters"),
    ("demojize", (TEXT,), {"delimiters": (OPENING,)}, ValueError, "delimiters"),
    ("demojize", (TEXT,), {"delimiters": (OPENING, SURROGATE)}, UnicodeEncodeError, "delimiters"),
    ("emojize", (NAMES,), {"delimiters": (OPENING, 1)}, TypeError, "delimiters"),
    ("emojize", (NAMES,), {"variant": SURROGATE}, UnicodeEncodeError, "variant"),
    ("emojize", (SURROGATE,), {}, UnicodeEncodeError, "string"),
    ("replace_emoji", (SURROGATE,), {}, UnicodeEncodeError, "string"),
    # user errors
    ("emoji_status", (TEXT,), {}, ValueError, None),
    ("version", (BAD_LANGUAGE,), {}, ValueError, None),
    ("demojize", (TEXT,), {"language": BAD_LANGUAGE}, ValueError, None),
    ("emojize", (NAMES,), {"variant": BAD_VARIANT}, ValueError, None),
    ("emojize", (NAMES,), {"delimiters": (OPENING, fresh(""))}, ValueError, None),
    ("get_emoji_by_name", (NAMES,), {"language": BAD_LANGUAGE}, ValueError, None),
    # replace_emoji: a bad replacement and callables that fail
    ("replace_emoji", (TEXT, 5), {}, TypeError, None),
    ("replace_emoji", (TEXT, raising), {}, LookupError, None),
    ("replace_emoji", (TEXT, RETURNS_NONE), {}, TypeError, None),
    ("replace_emoji", (TEXT, RETURNS_OBJECT), {}, TypeError, None),
    ("replace_emoji", (TEXT, RETURNS_SURROGATE), {}, UnicodeEncodeError, None),
    ("replace_emoji", (TEXT, SECOND_CALL_RAISES), {}, KeyError, None),
]

if numpy is not None:
    CASES.append(("emoji_count", (TEXT,), {"unique": numpy.True_}, None, None))

# Keyword names written as literals are interned, and immortal from 3.12 on: their counts
# would never move. Fresh copies of them can be watched like every other argument.
CASES = [
    (name, args, {fresh(key): value for key, value in kwargs.items()}, kind, note)
    for name, args, kwargs, kind, note in CASES
]


def case_id(case):
    name, args, kwargs, kind, _ = case
    given = [type(a).__name__ for a in args] + [f"{k}={type(v).__name__}" for k, v in kwargs.items()]
    return f"{name}({','.join(given)})->{kind.__name__ if kind else 'ok'}"


def kept_objects(args, kwargs):
    """Everything the call is given, directly or inside a tuple, and what the callables return."""
    objects = [*args, *kwargs.keys(), *kwargs.values()]
    for value in list(objects):
        if isinstance(value, tuple):
            objects.extend(value)
        if callable(value) and getattr(value, "__closure__", None):
            objects.extend(cell.cell_contents for cell in value.__closure__)
    # None, the booleans (numpy's too), small ints and the empty and one-character strs are
    # shared by the whole interpreter: their counts move anyway, or never (immortal objects).
    return [
        o
        for o in objects
        if o is not None
        and not isinstance(o, int)
        and not (isinstance(o, str) and len(o) < 2)
        and not (numpy is not None and isinstance(o, numpy.bool_))
    ]


def repeat(call, times):
    for _ in range(times):
        try:
            call()
        except Exception:  # the module's internal failure is no Exception: it ends the test
            pass


@pytest.fixture(autouse=True, scope="module")
def frozen_heap():
    # The collections below then walk only the objects made since, not the whole session's.
    gc.collect()
    gc.freeze()
    yield
    gc.unfreeze()


# Renamed in 3.13, where the old name warns.
_clear_caches = getattr(sys, "_clear_internal_caches", None) or sys._clear_type_cache


def settle():
    gc.collect()
    # The interpreter's attribute cache keeps the names of its last lookups; where freed
    # memory is not reused at once (a sanitizer's allocator), each call's temporary
    # name takes a new slot, which would look like a leak of up to one slot per call.
    _clear_caches()


def traced_growth(call, times=CALLS):
    """Bytes that the Python allocators hold after the calls and did not hold before them."""
    tracemalloc.start()
    try:
        repeat(call, WARMUP)
        settle()
        before = tracemalloc.take_snapshot()
        repeat(call, times)
        settle()
        after = tracemalloc.take_snapshot()
    finally:
        tracemalloc.stop()
    # The snapshots' own objects are allocated by tracemalloc's module; leave them out.
    ignore = [tracemalloc.Filter(False, tracemalloc.__file__)]
    stats = after.filter_traces(ignore).compare_to(before.filter_traces(ignore), "lineno")
    return sum(stat.size_diff for stat in stats), stats[:5]


c_heap_in_use = c_heap_reader()


def heap_growth(call, times=CALLS):
    if c_heap_in_use is None:
        return 0
    repeat(call, WARMUP)
    settle()
    before = c_heap_in_use()
    repeat(call, times)
    settle()
    return c_heap_in_use() - before


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE_SIZE


PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


def _fix_mmap_threshold():
    """glibc serves a large block from its own mapping, but raises that threshold each time it
    frees a larger one; a suite that freed big buffers before would then serve the buffers
    measured here from heap pages already resident (qemu-user keeps even trimmed ones), and a
    leak would take no new pages. Set, the threshold stays where it starts."""
    try:
        mallopt = ctypes.CDLL(None).mallopt  # glibc
    except (AttributeError, OSError):
        return
    mallopt.argtypes = [ctypes.c_int, ctypes.c_int]
    m_mmap_threshold = -3
    mallopt(m_mmap_threshold, 128 * 1024)


_fix_mmap_threshold()


def _heap_trimmer():
    try:
        trim = ctypes.CDLL(None).malloc_trim  # glibc
    except (AttributeError, OSError):
        return None
    trim.argtypes = [ctypes.c_size_t]
    return trim


_malloc_trim = _heap_trimmer()


def trim_heap():
    if _malloc_trim:
        _malloc_trim(0)


def rss_growth(call, times=BIG_CALLS):
    """Resident bytes gained over the calls. Before each reading the C heap gives its free
    pages back: what the calls keep must then hold pages of its own, whatever earlier tests
    left free in the heap, and what they freed holds none."""
    repeat(call, 5)
    settle()
    trim_heap()
    before = resident_bytes()
    repeat(call, times)
    settle()
    trim_heap()
    return resident_bytes() - before


def assert_counts_move(objects):
    """An immortal object's count never moves, so a leak of it could not be seen."""
    for o in objects:
        before = sys.getrefcount(o)
        holder = [o]
        assert sys.getrefcount(o) == before + 1, ascii(o)[:40]
        del holder


def refcount_growth(call, objects, times=CALLS):
    assert_counts_move(objects)
    repeat(call, WARMUP)
    settle()
    before = [sys.getrefcount(o) for o in objects]
    repeat(call, times)
    settle()
    after = [sys.getrefcount(o) for o in objects]
    return [(ascii(o)[:40], a - b) for o, a, b in zip(objects, after, before) if a != b]


def assert_flat(call, objects):
    assert refcount_growth(call, objects) == []
    traced, top = traced_growth(call)
    assert traced < TRACED_LIMIT, top
    assert heap_growth(call) < HEAP_LIMIT


def sole_reference_count():
    """What getrefcount reports for an object that one local name alone holds.

    2 up to 3.13, where the call's argument is a reference of its own; 1 from 3.14 on,
    where the interpreter passes a local to a call without taking one. Measured in the
    same way as the counts it is compared with, it holds on every version."""
    probe = ValueError()
    return sys.getrefcount(probe)


SOLE_REFERENCE = sole_reference_count()


def check_outcome(f, args, kwargs, kind, note):
    """The case takes the path it names; its exception is released once caught."""
    if kind is None:
        f(*args, **kwargs)
        return
    with pytest.raises(kind) as info:
        f(*args, **kwargs)
    if note is not None:
        expect_notes(info.value, f"while processing '{note}'")
    else:
        assert not hasattr(info.value, "__notes__")
    error = info.value
    del info
    gc.collect()
    # Nothing but this frame holds the exception.
    assert sys.getrefcount(error) == SOLE_REFERENCE


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_no_leak(case):
    name, args, kwargs, kind, note = case
    f = function(name)
    check_outcome(f, args, kwargs, kind, note)
    assert_flat(lambda: f(*args, **kwargs), kept_objects(args, kwargs))


def test_callable_is_released_after_every_kind_of_failure():
    replace_emoji = function("replace_emoji")
    for replace in (raising, RETURNS_NONE, RETURNS_OBJECT, RETURNS_SURROGATE, calling_back):

        def call(replace=replace):
            replace_emoji(TEXT, replace)

        assert refcount_growth(call, [replace]) == []


def test_replace_callable_calls_stop_at_the_failure():
    replace_emoji = function("replace_emoji")
    callable_ = RaisesOnSecondCall()
    with pytest.raises(KeyError):
        replace_emoji(TEXT, callable_)
    assert callable_.calls == 2


BIG_TEXT = fresh(*(["word " * 40, "\U0001f44d\U0001f3fd \u2764\ufe0f :dog: \ufe0f "] * 800))  # 181 KB of UTF-8

BIG_CASES = [
    ("emoji_list", (BIG_TEXT,), {}),
    ("distinct_emoji_list", (BIG_TEXT,), {}),
    ("emoji_count", (BIG_TEXT,), {"unique": True}),
    ("purely_emoji", (BIG_TEXT,), {}),
    ("demojize", (BIG_TEXT,), {}),
    ("demojize", (BIG_TEXT,), {"language": fresh("ru")}),
    ("emojize", (BIG_TEXT,), {}),
    ("emojize", (BIG_TEXT,), {"variant": TEXT_TYPE}),
    ("replace_emoji", (BIG_TEXT,), {}),
    ("replace_emoji", (BIG_TEXT, RETURNS_REPLACEMENT), {}),
    ("version", (BIG_TEXT,), {}),
    ("get_emoji_by_name", (fresh(":", "a" * 200_000, ":"),), {}),
]


@pytest.mark.parametrize("name, args, kwargs", BIG_CASES, ids=[c[0] for c in BIG_CASES])
def test_large_texts_leave_no_buffers_behind(name, args, kwargs):
    if c_heap_in_use is None:
        pytest.skip("a sanitizer's allocator holds freed memory in quarantine, so resident memory grows")
    f = function(name)
    assert rss_growth(lambda: f(*args, **kwargs)) < RSS_LIMIT


# The checks themselves: each must see the smallest leak of its kind.


def test_calibration_one_leaked_object_per_call():
    leaked = []
    traced, _ = traced_growth(lambda: leaked.append(object()))
    assert traced > 2 * TRACED_LIMIT


def test_calibration_one_leaked_reference_per_call():
    kept = fresh("ke", "pt")
    leaked = []
    assert refcount_growth(lambda: leaked.append(kept), [kept]) == [(ascii(kept), CALLS)]


def test_calibration_one_kept_reference_to_an_exception():
    assert SOLE_REFERENCE in (1, 2)
    error = ValueError("kept")
    assert sys.getrefcount(error) == SOLE_REFERENCE
    kept = [error]
    assert sys.getrefcount(error) == SOLE_REFERENCE + 1
    del kept
    assert sys.getrefcount(error) == SOLE_REFERENCE


def test_calibration_immortal_objects_are_refused():
    assert_counts_move([fresh("mor", "tal")])
    if sys.version_info >= (3, 12):  # True is immortal from 3.12 on
        with pytest.raises(AssertionError):
            assert_counts_move([True])


def test_calibration_one_leaked_c_allocation_per_call():
    if c_heap_in_use is None:
        pytest.skip("glibc's heap statistics are not available")
    malloc = ctypes.CDLL(None).malloc
    malloc.restype = ctypes.c_void_p
    malloc.argtypes = [ctypes.c_size_t]
    assert heap_growth(lambda: malloc(16)) > 2 * HEAP_LIMIT


def test_calibration_one_leaked_buffer_per_call():
    if c_heap_in_use is None:
        pytest.skip("a sanitizer's allocator holds freed memory in quarantine, so resident memory grows")
    leaked = []
    assert rss_growth(lambda: leaked.append(BIG_TEXT.encode())) > 2 * RSS_LIMIT
