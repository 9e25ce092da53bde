"""The functions of emoji_scan: _scan's compiled entries, with the documentation of the package.

Each public function runs the very C function of _scan's entry, so a call does, raises and costs
what _scan's does; the package adds its users' docstring and a text signature whose defaults are
literals. Their declaration is _scan's: the docstrings and the package's stub are held to it here
(the parameters a docstring describes, their defaults, the exceptions it names, its examples).
"""

import ast
import ctypes
import doctest
import inspect
import importlib.util
import pickle
import pydoc
import re
import sys
import types
from pathlib import Path

import pytest

import _scan
import emoji_scan
from emoji_scan import _functions
from support import TYPICAL_CALLS
from test_stub import stub_functions, stub_parameters

FUNCTIONS = _scan.__all__[:11]
SECTIONS = ["Parameters", "Returns", "Raises", "Examples"]
STUB = Path(emoji_scan.__file__).with_name("_functions.pyi")


def c_function(function):
    """The address of the C function that a built-in function object calls."""
    get = ctypes.pythonapi.PyCFunction_GetFunction
    get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object]
    return get(function)


def sections(doc):
    """{title: body} of the numpydoc sections of a docstring, in their order; "" holds the text before them."""
    found, title, lines = {}, "", []
    rows = doc.splitlines()
    i = 0
    while i < len(rows):
        if i + 1 < len(rows) and rows[i] and set(rows[i + 1]) == {"-"} and len(rows[i + 1]) == len(rows[i]):
            found[title] = "\n".join(lines).strip("\n")
            title, lines = rows[i], []
            i += 2
            continue
        lines.append(rows[i])
        i += 1
    found[title] = "\n".join(lines).strip("\n")
    return found


def entries(body):
    """The unindented lines of a section: its entries' heads."""
    return [line for line in body.splitlines() if line and not line.startswith(" ")]


class Refused(Exception):
    """Raised by a replacement callable: it passes through replace_emoji, which does not raise it itself."""


def refuse(emoji):
    raise Refused(emoji)


LONE_SURROGATE = "a\ud800"
# (function, args, kwargs): besides each function's typical calls, every way it fails.
FAILING_CALLS = [(name, (), {}) for name in FUNCTIONS]
FAILING_CALLS += [(name, (5,), {}) for name in FUNCTIONS]
FAILING_CALLS += [(name, (LONE_SURROGATE,), {}) for name in FUNCTIONS]
FAILING_CALLS += [(name, ("a", "b", "c"), {}) for name in FUNCTIONS]
FAILING_CALLS += [(name, ("a",), {"strin": 1}) for name in FUNCTIONS]
FAILING_CALLS += [
    ("demojize", ("a",), {"language": "xx"}),
    ("demojize", ("a",), {"language": None}),
    ("demojize", ("a",), {"delimiters": (":",)}),
    ("demojize", ("a",), {"delimiters": [":", ":"]}),
    ("demojize", ("a",), {"delimiters": (":", 5)}),
    ("emojize", ("a", "en"), {}),
    ("emojize", ("a",), {"language": "xx", "variant": "x"}),
    ("emojize", ("a",), {"variant": "TEXT_TYPE"}),
    ("emojize", ("a",), {"variant": "x", "delimiters": ("", ":")}),
    ("emojize", ("a",), {"delimiters": (":", "")}),
    ("emojize", ("a",), {"delimiters": (":", ":", ":")}),
    ("emojize", ("a",), {"variant": "a\ud800"}),
    ("replace_emoji", ("a \U0001f44d", 5), {}),
    ("replace_emoji", ("a \U0001f44d",), {"replace": b"*"}),
    ("replace_emoji", ("a \U0001f44d", lambda emoji: None), {}),
    ("replace_emoji", ("a \U0001f44d", refuse), {}),
    ("replace_emoji", ("a \U0001f44d", "a\ud800"), {}),
    ("emoji_count", ("a", True), {}),
    ("emoji_count", ("a",), {"unique": 1}),
    ("emoji_count", ("a",), {"unique": None}),
    ("version", ("abc",), {}),
    ("version", ("",), {}),
    ("get_emoji_by_name", (":thumbs_up:",), {"language": "xx"}),
    ("get_emoji_by_name", (":thumbs_up:",), {"language": "a\ud800"}),
    ("emoji_status", ("abc",), {}),
]
CALLS = [(call.name, *call.arguments()) for call in TYPICAL_CALLS] + FAILING_CALLS


def outcome(function, args, kwargs):
    """What a call gives: its result, or its exception's type, message and notes."""
    try:
        return "returned", function(*args, **kwargs)
    except Exception as error:  # noqa: BLE001 - every outcome is compared
        return type(error), str(error), getattr(error, "__notes__", None)


@pytest.mark.parametrize("name, args, kwargs", CALLS)
def test_each_call_gives_what_scans_gives(name, args, kwargs):
    assert outcome(getattr(emoji_scan, name), args, kwargs) == outcome(getattr(_scan, name), args, kwargs)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_each_function_is_scans_compiled_entry(name):
    public, own = getattr(emoji_scan, name), getattr(_scan, name)
    assert public is getattr(_functions, name)
    assert type(public) is type(own)
    assert c_function(public) == c_function(own)
    assert (public.__name__, public.__qualname__, public.__self__) == (name, name, None)
    assert public.__module__ == "emoji_scan"
    # By reference, as any function of a module.
    assert pickle.loads(pickle.dumps(public)) is public
    # _scan's own stays as it was.
    assert own.__module__ == "_scan" and own.__doc__ != public.__doc__


@pytest.mark.parametrize("name", FUNCTIONS)
def test_the_signature_shows_the_defaults(name):
    public = inspect.signature(getattr(emoji_scan, name)).parameters.values()
    own = inspect.signature(getattr(_scan, name)).parameters.values()
    assert [(p.name, p.kind) for p in public] == [(p.name, p.kind) for p in own]
    for mine, theirs in zip(public, own):
        # Where _scan's text signature has no literal ("..."), the package's has one.
        assert mine.default is not ...
        if theirs.default is not ...:
            assert mine.default == theirs.default
    # The stub's parameters, defaults included, are the signature's.
    assert stub_parameters(stub_functions()[name]) == [(p.name, p.kind, p.default) for p in public]


def test_the_delimiters_default_to_colons():
    for name in ("demojize", "emojize"):
        assert inspect.signature(getattr(emoji_scan, name)).parameters["delimiters"].default == (":", ":")
    assert str(inspect.signature(emoji_scan.demojize)) == "(string, *, language='en', delimiters=(':', ':'))"


def test_the_stub_reexports_scans_typed_functions():
    tree = ast.parse(STUB.read_text(encoding="utf-8"))
    imported = [(node.module, alias.name, alias.asname) for node in tree.body for alias in node.names]
    assert all(isinstance(node, ast.ImportFrom) for node in tree.body)
    assert sorted(imported) == sorted(("_scan", name, name) for name in FUNCTIONS)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_help_shows_the_signature_and_the_full_docstring(name):
    function = getattr(emoji_scan, name)
    shown = pydoc.render_doc(function, renderer=pydoc.plaintext)
    assert f"{name}{inspect.signature(function)}" in shown
    for line in function.__doc__.splitlines():
        assert line.strip() in shown
    assert list(sections(function.__doc__))[1:] == SECTIONS
    summary = sections(function.__doc__)[""].splitlines()[0]
    assert summary.endswith(".") and len(summary) <= 79


@pytest.mark.parametrize("name", FUNCTIONS)
def test_the_docstring_describes_each_parameter_with_its_default(name):
    function = getattr(emoji_scan, name)
    described = entries(sections(function.__doc__)["Parameters"])
    parameters = inspect.signature(function).parameters.values()
    assert [head.split(" : ")[0] for head in described] == [p.name for p in parameters]
    for head, parameter in zip(described, parameters):
        default = re.search(r", default (.+)$", head)
        if parameter.default is inspect.Parameter.empty:
            assert default is None, head
        else:
            assert default is not None and ast.literal_eval(default.group(1)) == parameter.default, head


@pytest.mark.parametrize("name", FUNCTIONS)
def test_the_docstring_names_the_exceptions_the_function_raises(name):
    documented = entries(sections(getattr(emoji_scan, name).__doc__)["Raises"])
    raised = {
        result[0].__name__
        for function, args, kwargs in CALLS
        if function == name and (result := outcome(getattr(emoji_scan, name), args, kwargs))[0] != "returned"
    }
    raised.discard(Refused.__name__)  # the replacement's own, passed on
    assert sorted(documented) == sorted(raised)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_the_examples_are_true(name):
    docstring = getattr(emoji_scan, name).__doc__
    test = doctest.DocTestParser().get_doctest(docstring, {}, f"emoji_scan.{name}", None, 0)
    assert test.examples
    report = []
    runner = doctest.DocTestRunner(verbose=False)
    runner.run(test, out=report.append)
    assert runner.failures == 0, "".join(report)


def test_the_package_documents_itself_and_its_low_level_module():
    doc = emoji_scan.__doc__
    for name in FUNCTIONS + ["columns", "LANGUAGES", "UNICODE_VERSION", "_scan"]:
        assert name in doc, name


def scan_with(**replaced):
    """A stand-in for _scan: its functions, with some replaced."""
    fake = types.ModuleType("_scan")
    for name in FUNCTIONS:
        setattr(fake, name, replaced.get(name, getattr(_scan, name)))
    return fake


@pytest.mark.parametrize(
    "stand_in",
    [
        scan_with(emoji_count=len),  # a C function of another kind, with a self
        scan_with(emoji_count=lambda string, *, unique=False: 0),  # no C function at all
        scan_with(emoji_count=_scan.emoji_list),  # an entry of _scan, but another function's
    ],
    ids=["builtin", "python", "another-entry"],
)
def test_the_module_takes_only_scans_own_entries(monkeypatch, stand_in):
    # The exec step reads the C function of each entry from _scan: anything else would be
    # called as one.
    spec = importlib.util.find_spec("emoji_scan._functions")
    monkeypatch.setitem(sys.modules, "_scan", stand_in)
    with pytest.raises(ImportError, match=r"^_scan\.emoji_count is not the function that _scan declares$"):
        spec.loader.exec_module(importlib.util.module_from_spec(spec))
    # _scan's own functions, wherever they are found, make a working module.
    monkeypatch.setitem(sys.modules, "_scan", scan_with())
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    assert module.emoji_count("\U0001f44d\U0001f44d") == 2 and module.emoji_count is not emoji_scan.emoji_count
