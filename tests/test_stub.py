"""The type stub installed beside the module says what the module has: names, parameters, defaults, docstring.

Each function's text signature and its argument binder come from one declaration in the
module; the stub is written by hand, since it carries the types. These tests hold the stub
against both: against the text signature, and against what the binder does with the stub's
parameters (their kinds, their order, which are required, and their defaults).
"""

import ast
import inspect
from pathlib import Path

import pytest

import _scan

# Where an install puts the stub, and where the build puts it beside the built module.
STUB = Path(_scan.__file__).with_name("_scan.pyi")
STUB_PACKAGE = Path(_scan.__file__).with_name("_scan-stubs") / "__init__.pyi"

KINDS = {
    "posonlyargs": inspect.Parameter.POSITIONAL_ONLY,
    "args": inspect.Parameter.POSITIONAL_OR_KEYWORD,
    "kwonlyargs": inspect.Parameter.KEYWORD_ONLY,
}

FUNCTIONS = [n for n in _scan.__all__ if callable(getattr(_scan, n))]

# A value for each required parameter that gives every default something to change.
SAMPLE = {"string": "a \U0001f44d :thumbs_up: \u263a", "name": ":thumbs_up:"}


def stub_module():
    assert STUB.is_file(), f"no stub beside the module at {STUB}"
    return ast.parse(STUB.read_text(encoding="utf-8"))


def stub_functions():
    return {node.name: node for node in stub_module().body if isinstance(node, ast.FunctionDef)}


def stub_parameters(node):
    """(name, kind, default) of each parameter; the default as a Python value, or empty."""
    args = node.args
    positional = args.posonlyargs + args.args
    defaults = [inspect.Parameter.empty] * (len(positional) - len(args.defaults)) + [
        ast.literal_eval(d) for d in args.defaults
    ]
    result = []
    for arg, default in zip(positional, defaults):
        kind = KINDS["posonlyargs"] if arg in args.posonlyargs else KINDS["args"]
        result.append((arg.arg, kind, default))
    for arg, default in zip(args.kwonlyargs, args.kw_defaults):
        result.append(
            (arg.arg, KINDS["kwonlyargs"], inspect.Parameter.empty if default is None else ast.literal_eval(default))
        )
    return result


def outcome(function, *args, **kwargs):
    """The result of a call, or the type and text of the exception it raised."""
    try:
        return "returned", function(*args, **kwargs)
    except Exception as error:  # noqa: BLE001 - every outcome is compared
        return type(error), str(error)


def test_stub_lists_what_the_module_has():
    names = next(
        ast.literal_eval(node.value)
        for node in stub_module().body
        if isinstance(node, ast.Assign) and node.targets[0].id == "__all__"
    )
    assert names == _scan.__all__
    annotated = {node.target.id for node in stub_module().body if isinstance(node, ast.AnnAssign)}
    assert annotated == {"LANGUAGES", "UNICODE_VERSION"}
    # The stub defines the functions in the module's order, each once.
    defined = [node.name for node in stub_module().body if isinstance(node, ast.FunctionDef)]
    assert defined == FUNCTIONS


def test_stub_package_holds_the_same_stub():
    # mypy reads a single-file module's stub from the stub package; an installed module has both.
    if STUB_PACKAGE.exists():
        assert STUB_PACKAGE.read_bytes() == STUB.read_bytes()


@pytest.mark.installed
def test_installed_module_has_its_stub_package():
    assert STUB_PACKAGE.is_file()


@pytest.mark.parametrize("name", FUNCTIONS)
def test_stub_matches_the_text_signature(name):
    function = getattr(_scan, name)
    runtime = [(p.name, p.kind, p.default) for p in inspect.signature(function).parameters.values()]
    stub = stub_parameters(stub_functions()[name])
    # "..." in a text signature stands for a default without a literal there; the stub
    # spells it out, and the binding test below holds the stub's value.
    stub = [
        (n, k, ... if d is not inspect.Parameter.empty and r[2] is ... else d) for (n, k, d), r in zip(stub, runtime)
    ]
    assert stub == runtime
    assert ast.get_docstring(stub_functions()[name], clean=True) == function.__doc__


@pytest.mark.parametrize("name", FUNCTIONS)
def test_binder_takes_the_stubs_parameters(name):
    function = getattr(_scan, name)
    parameters = stub_parameters(stub_functions()[name])
    positional = [(n, k, d) for n, k, d in parameters if k != inspect.Parameter.KEYWORD_ONLY]
    required = [n for n, _, d in parameters if d is inspect.Parameter.empty]
    assert required == [n for n, _, _ in positional[: len(required)]]
    values = [SAMPLE[n] for n in required]
    plain = outcome(function, *values)
    # Each default, given explicitly by keyword, changes nothing; nor do the positional
    # defaults given by position.
    for parameter, _, default in parameters:
        if default is not inspect.Parameter.empty:
            assert outcome(function, *values, **{parameter: default}) == plain, parameter
    positional_defaults = [d for _, _, d in positional[len(required) :]]
    for count in range(1, len(positional_defaults) + 1):
        assert outcome(function, *values, *positional_defaults[:count]) == plain, count
    # Every required parameter that is not positional-only may be given by keyword.
    by_position = [SAMPLE[n] for n, k, _ in positional[: len(required)] if k == inspect.Parameter.POSITIONAL_ONLY]
    by_keyword = {n: SAMPLE[n] for n, k, _ in positional[len(by_position) : len(required)]}
    assert outcome(function, *by_position, **by_keyword) == plain
    # The binder counts the stub's positional parameters, required and in all.
    many = len(positional) + 1
    with pytest.raises(TypeError) as info:
        function(*(["a"] * many))
    counts = f"{len(positional)}" if len(required) == len(positional) else f"from {len(required)} to {len(positional)}"
    assert str(info.value) == f"{name}() takes {counts} positional arguments but {many} were given"
    with pytest.raises(TypeError) as info:
        function()
    missing = " and ".join(f"'{n}'" for n in required)
    word = "argument" if len(required) == 1 else "arguments"
    assert str(info.value) == f"{name}() missing {len(required)} required positional {word}: {missing}"
    unknown = parameters[-1][0] + "_"
    with pytest.raises(TypeError) as info:
        function(*values, **{unknown: None})
    assert str(info.value) == f"{name}() got an unexpected keyword argument '{unknown}'"
