"""The type stub src/lib/_scan.pyi says what the module has: names, parameters, defaults, docstring."""

import ast
import inspect
from pathlib import Path

import pytest

import _scan

STUB = Path(__file__).resolve().parents[1] / "src" / "lib" / "_scan.pyi"

KINDS = {"posonlyargs": inspect.Parameter.POSITIONAL_ONLY, "args": inspect.Parameter.POSITIONAL_OR_KEYWORD,
         "kwonlyargs": inspect.Parameter.KEYWORD_ONLY}


def stub_module():
    return ast.parse(STUB.read_text(encoding="utf-8"))


def stub_functions():
    return {node.name: node for node in stub_module().body if isinstance(node, ast.FunctionDef)}


def stub_parameters(node):
    """(name, kind, default) of each parameter; the default as a Python value, or empty."""
    args = node.args
    positional = args.posonlyargs + args.args
    defaults = [inspect.Parameter.empty] * (len(positional) - len(args.defaults)) + [
        ast.literal_eval(d) for d in args.defaults]
    result = []
    for arg, default in zip(positional, defaults):
        kind = KINDS["posonlyargs"] if arg in args.posonlyargs else KINDS["args"]
        result.append((arg.arg, kind, default))
    for arg, default in zip(args.kwonlyargs, args.kw_defaults):
        result.append((arg.arg, KINDS["kwonlyargs"],
                       inspect.Parameter.empty if default is None else ast.literal_eval(default)))
    return result


def test_stub_lists_what_the_module_has():
    names = next(ast.literal_eval(node.value) for node in stub_module().body
                 if isinstance(node, ast.Assign) and node.targets[0].id == "__all__")
    assert names == _scan.__all__
    annotated = {node.target.id for node in stub_module().body if isinstance(node, ast.AnnAssign)}
    assert annotated == {"LANGUAGES", "UNICODE_VERSION"}
    assert sorted(stub_functions()) == sorted(n for n in _scan.__all__ if callable(getattr(_scan, n)))


@pytest.mark.parametrize("name", [n for n in _scan.__all__ if callable(getattr(_scan, n))])
def test_stub_signature_matches_the_function(name):
    runtime = [(p.name, p.kind, p.default) for p in inspect.signature(getattr(_scan, name)).parameters.values()]
    stub = stub_parameters(stub_functions()[name])
    # The text signature writes the delimiters' default as "..."; the stub spells out the pair.
    runtime = [(n, k, (":", ":") if n == "delimiters" else d) for n, k, d in runtime]
    assert stub == runtime
    assert ast.get_docstring(stub_functions()[name], clean=True) == getattr(_scan, name).__doc__
