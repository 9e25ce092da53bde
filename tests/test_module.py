"""The module object: attributes, function objects, argument binding and conversion."""

import importlib.util
import inspect
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap

import pytest

import _scan
from support import expect_notes, function

FUNCTIONS = [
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
]

SIGNATURES = {
    "demojize": '(string, *, language="en", delimiters=...)',
    "emojize": '(string, *, language="en", delimiters=..., variant=None)',
    "replace_emoji": "(string, replace=None)",
    "emoji_list": "(string)",
    "distinct_emoji_list": "(string)",
    "emoji_count": "(string, *, unique=False)",
    "is_emoji": "(string)",
    "purely_emoji": "(string)",
    "version": "(string)",
    "get_emoji_by_name": '(name, *, language="en")',
    "emoji_status": "(string)",
}

# The functions that have a docstring; every other function's __doc__ is None.
DOCS = {
    "emoji_status": (
        'The status of an emoji: "component", "fully_qualified",\n"minimally_qualified", or "unqualified".'
    ),
}


def test_module_attributes():
    assert _scan.__doc__ == ""
    assert _scan.UNICODE_VERSION == "17.0.0"
    assert _scan.LANGUAGES == ["en", "es", "ja", "ko", "pt", "it", "fr", "de", "fa", "id", "zh", "ru", "tr", "ar"]
    assert "alias" not in _scan.LANGUAGES
    present = [f for f in FUNCTIONS if hasattr(_scan, f)]
    assert _scan.__all__ == present + ["LANGUAGES", "UNICODE_VERSION"]


def test_every_function_exists():
    assert [f for f in FUNCTIONS if not hasattr(_scan, f)] == []


def test_the_tables_hold_every_function_the_module_declares():
    # The module's functions and their order are its declarations'; a function declared
    # there and missing here, or here and gone there, fails.
    declared = [n for n in _scan.__all__ if callable(getattr(_scan, n))]
    assert declared == FUNCTIONS
    assert list(SIGNATURES) == FUNCTIONS
    assert [f for f in DOCS if f not in FUNCTIONS] == []


@pytest.mark.parametrize("name", FUNCTIONS)
def test_function_objects(name):
    f = function(name)
    assert f.__name__ == name
    assert f.__module__ == "_scan"
    assert f.__self__ is None
    assert f.__text_signature__ == SIGNATURES[name]
    assert f.__doc__ == DOCS.get(name)


def test_every_module_object_gets_its_own_lists():
    # Multi-phase initialisation: the loader can make a second module object.
    spec = importlib.util.find_spec("_scan")
    second = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(second)
    assert second is not _scan
    assert second.LANGUAGES == _scan.LANGUAGES and second.LANGUAGES is not _scan.LANGUAGES
    assert second.__all__ == _scan.__all__ and second.__all__ is not _scan.__all__
    assert second.is_emoji("\U0001f600") is True


# (function, args, kwargs, message)
BINDING_CASES = [
    ("is_emoji", (), {}, "is_emoji() missing 1 required positional argument: 'string'"),
    ("get_emoji_by_name", (), {}, "get_emoji_by_name() missing 1 required positional argument: 'name'"),
    ("is_emoji", ("a", "b"), {}, "is_emoji() takes 1 positional arguments but 2 were given"),
    ("emoji_status", ("a", "b", "c"), {}, "emoji_status() takes 1 positional arguments but 3 were given"),
    ("replace_emoji", ("a", "b", "c"), {}, "replace_emoji() takes from 1 to 2 positional arguments but 3 were given"),
    ("emojize", ("a", "en"), {}, "emojize() takes 1 positional arguments but 2 were given"),
    ("emoji_count", ("a", True), {}, "emoji_count() takes 1 positional arguments but 2 were given"),
    ("is_emoji", ("a",), {"string": "b"}, "is_emoji() got multiple values for argument 'string'"),
    ("replace_emoji", ("a", "b"), {"replace": "c"}, "replace_emoji() got multiple values for argument 'replace'"),
    ("is_emoji", (), {"strin": "a"}, "is_emoji() got an unexpected keyword argument 'strin'"),
    ("demojize", ("a",), {"String": "a"}, "demojize() got an unexpected keyword argument 'String'"),
    ("demojize", ("a",), {"variant": None}, "demojize() got an unexpected keyword argument 'variant'"),
    # A bad keyword is reported before a missing parameter, and the first bad keyword wins.
    ("purely_emoji", (), {"x": 1, "y": 2}, "purely_emoji() got an unexpected keyword argument 'x'"),
    ("is_emoji", (), {"\udcff": 1}, "is_emoji() got an unexpected keyword argument '\udcff'"),
]


@pytest.mark.parametrize("name, args, kwargs, message", BINDING_CASES)
def test_binding_errors(name, args, kwargs, message):
    with pytest.raises(TypeError) as info:
        function(name)(*args, **kwargs)
    assert str(info.value) == message
    assert not hasattr(info.value, "__notes__")


def test_keywords_bind_like_positionals():
    assert _scan.is_emoji(string="😀") is _scan.is_emoji("😀") is True
    assert function("get_emoji_by_name")(name=":dog:", language="en") == "🐕"
    assert function("replace_emoji")(replace="x", string="a😀") == "ax"


class Outer:
    class Inner:
        pass


class StrSubclass(str):
    def __eq__(self, other):
        return True

    def __hash__(self):
        return 0


# (function, args, kwargs, exception type, message, parameter of the note)
CONVERSION_CASES = [
    ("is_emoji", (5,), {}, TypeError, "'int' object is not an instance of 'str'", "string"),
    ("is_emoji", (None,), {}, TypeError, "'None' is not an instance of 'str'", "string"),
    ("is_emoji", (b"a",), {}, TypeError, "'bytes' object is not an instance of 'str'", "string"),
    ("is_emoji", (Outer.Inner(),), {}, TypeError, "'Outer.Inner' object is not an instance of 'str'", "string"),
    ("emoji_status", ("\ud800",), {}, UnicodeEncodeError, None, "string"),
    ("emojize", ("a",), {"language": None}, TypeError, "'None' is not an instance of 'str'", "language"),
    (
        "demojize",
        ("a",),
        {"delimiters": [":", ":"]},
        TypeError,
        "'list' object is not an instance of 'tuple'",
        "delimiters",
    ),
    (
        "demojize",
        ("a",),
        {"delimiters": (":",)},
        ValueError,
        "expected tuple of length 2, but got tuple of length 1",
        "delimiters",
    ),
    (
        "emojize",
        ("a",),
        {"delimiters": (":", ":", ":")},
        ValueError,
        "expected tuple of length 2, but got tuple of length 3",
        "delimiters",
    ),
    ("demojize", ("a",), {"delimiters": (":", 1)}, TypeError, "'int' object is not an instance of 'str'", "delimiters"),
    ("demojize", ("a",), {"delimiters": None}, TypeError, "'None' is not an instance of 'tuple'", "delimiters"),
    ("emojize", ("a",), {"variant": 1}, TypeError, "'int' object is not an instance of 'str'", "variant"),
    ("emoji_count", ("a",), {"unique": 1}, TypeError, "'int' object is not an instance of 'bool'", "unique"),
    ("emoji_count", ("a",), {"unique": None}, TypeError, "'None' is not an instance of 'bool'", "unique"),
    ("get_emoji_by_name", (1,), {}, TypeError, "'int' object is not an instance of 'str'", "name"),
    # The first parameter is converted first.
    ("emoji_count", (1,), {"unique": 1}, TypeError, "'int' object is not an instance of 'str'", "string"),
    ("demojize", (1,), {"language": 1}, TypeError, "'int' object is not an instance of 'str'", "string"),
]


@pytest.mark.parametrize("name, args, kwargs, kind, message, parameter", CONVERSION_CASES)
def test_conversion_errors(name, args, kwargs, kind, message, parameter):
    with pytest.raises(kind) as info:
        function(name)(*args, **kwargs)
    assert type(info.value) is kind
    if message is not None:
        assert str(info.value) == message
    expect_notes(info.value, f"while processing '{parameter}'")


# The type each parameter takes, where it is not str; `replace` is converted by its operation, without a note.
EXPECTED_TYPES = {"delimiters": "tuple", "unique": "bool"}
NOTELESS = {"replace"}


@pytest.mark.parametrize(
    "name, parameter",
    [(f, p) for f in FUNCTIONS if hasattr(_scan, f) for p in inspect.signature(getattr(_scan, f)).parameters],
)
def test_every_parameter_names_itself_in_its_note(name, parameter):
    # Each parameter of each function, as its text signature lists it, wrong on its own.
    signature = inspect.signature(function(name))
    arguments = {p: "a" for p, value in signature.parameters.items() if value.default is inspect.Parameter.empty}
    arguments[parameter] = object()
    with pytest.raises(TypeError) as info:
        function(name)(**arguments)
    assert str(info.value) == f"'object' object is not an instance of '{EXPECTED_TYPES.get(parameter, 'str')}'"
    if parameter in NOTELESS:
        expect_notes(info.value)
    else:
        expect_notes(info.value, f"while processing '{parameter}'")


def test_str_subclass_is_its_str_value():
    assert _scan.is_emoji(StrSubclass("😀")) is True
    assert _scan.is_emoji(StrSubclass("a")) is False
    assert _scan.emoji_status(StrSubclass("☺")) == "unqualified"


def test_text_may_hold_nul():
    assert _scan.is_emoji("\0") is False
    assert _scan.is_emoji("😀\0") is False
    assert _scan.purely_emoji("😀\0") is False


def test_internal_failure_class_is_not_a_module_attribute():
    # The class is created on first use; its place in the hierarchy is what matters.
    assert not hasattr(_scan, "InternalFailure")


def _run_in_subinterpreter(code):
    """Run code in a subinterpreter that shares the GIL; its exit status or None when unavailable."""
    try:
        import _testcapi
    except ImportError:
        return None
    if not hasattr(_testcapi, "run_in_subinterp"):
        return None
    return _testcapi.run_in_subinterp(code)


def test_import_in_subinterpreter():
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "out")
        code = textwrap.dedent(f"""
            import sys
            sys.path[:] = {sys.path!r}
            import _scan
            with open({out!r}, "w") as f:
                f.write(repr((_scan.is_emoji("😀"), _scan.LANGUAGES[0], _scan.__all__[-1])))
        """)
        status = _run_in_subinterpreter(code)
        if status is None:
            pytest.skip("no subinterpreter support in this interpreter")
        assert status == 0
        with open(out) as f:
            assert f.read() == repr((True, "en", "UNICODE_VERSION"))
    # The module object of the main interpreter is unaffected.
    assert _scan.is_emoji("😀") is True


def test_library_exports_only_its_entry_points():
    nm = shutil.which("nm")
    if nm is None:
        pytest.skip("nm is not installed")
    symbols = subprocess.run(
        [nm, "-D", "--defined-only", _scan.__file__], capture_output=True, text=True, check=True
    ).stdout.split()
    exported = {s for s in symbols if s.startswith("Py")}
    assert "PyInit__scan" in exported
    assert exported <= {"PyInit__scan", "PyModExport__scan"}
    # Beside the Py* entry points, nm lists only the type letters and addresses.
    assert [
        s for s in symbols if len(s) > 1 and not s.startswith("Py") and not all(c in "0123456789abcdef" for c in s)
    ] == []
