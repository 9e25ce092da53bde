"""The entry point through which the interpreter creates the module, and the slots it reads.

From 3.15 on the interpreter looks for the export hook PyModExport__scan before PyInit__scan.
A module object records where it came from: made from an export hook, it has no definition
(PyModule_GetDef gives NULL) and its token is the slot array that the hook returned; made from
a definition, both give the definition's address. Copies of the library in which one entry
point's dynamic symbol is renamed, so that the interpreter cannot find it, show both sides of
that measure, and that each entry point alone makes a working module.

The library is read through ctypes: loading a file that is already loaded returns the
interpreter's own handle, so the addresses are those the interpreter was given.
"""

import ctypes
import json
import os
import subprocess
import sys
import textwrap
import types

import _scan

HAS_EXPORT_HOOK = sys.version_info >= (3, 15)

# Slot identifiers of the full API (stable ABI values).
if HAS_EXPORT_HOOK:
    EXEC, ABI, INTERPRETERS, GIL, NAME, DOC = 85, 109, 86, 87, 100, 101
    EXPECTED_SLOTS = [EXEC, ABI, INTERPRETERS, GIL, NAME, DOC]
else:
    EXEC, INTERPRETERS, GIL = 2, 3, 4
    ABI = NAME = DOC = None
    EXPECTED_SLOTS = [EXEC] + [INTERPRETERS] * (sys.version_info >= (3, 12)) + [GIL] * (sys.version_info >= (3, 13))
PY_MOD_GIL_NOT_USED = 1
PY_MOD_PER_INTERPRETER_GIL_SUPPORTED = 2
PYSLOT_STATIC, PYSLOT_INTPTR = 0x2, 0x4
MAX_SLOTS = 16  # far more than the module has: a missing end marker fails instead of reading on


class ModuleDefSlot(ctypes.Structure):
    _fields_ = [("slot", ctypes.c_int), ("value", ctypes.c_void_p)]


class Slot(ctypes.Structure):  # PySlot, 3.15
    _fields_ = [
        ("sl_id", ctypes.c_uint16),
        ("sl_flags", ctypes.c_uint16),
        ("sl_reserved", ctypes.c_uint32),
        ("sl_ptr", ctypes.c_void_p),
    ]


class AbiInfo(ctypes.Structure):  # PyABIInfo, 3.15
    _fields_ = [
        ("major", ctypes.c_uint8),
        ("minor", ctypes.c_uint8),
        ("flags", ctypes.c_uint16),
        ("build_version", ctypes.c_uint32),
        ("abi_version", ctypes.c_uint32),
    ]


class ModuleDef(ctypes.Structure):  # PyModuleDef of the build with a GIL
    _fields_ = [
        ("ob_refcnt", ctypes.c_ssize_t),
        ("ob_type", ctypes.c_void_p),
        ("m_init", ctypes.c_void_p),
        ("m_index", ctypes.c_ssize_t),
        ("m_copy", ctypes.c_void_p),
        ("m_name", ctypes.c_void_p),
        ("m_doc", ctypes.c_void_p),
        ("m_size", ctypes.c_ssize_t),
        ("m_methods", ctypes.c_void_p),
        ("m_slots", ctypes.c_void_p),
        ("m_traverse", ctypes.c_void_p),
        ("m_clear", ctypes.c_void_p),
        ("m_free", ctypes.c_void_p),
    ]


class DlInfo(ctypes.Structure):
    _fields_ = [
        ("dli_fname", ctypes.c_char_p),
        ("dli_fbase", ctypes.c_void_p),
        ("dli_sname", ctypes.c_char_p),
        ("dli_saddr", ctypes.c_void_p),
    ]


def entry_point(library, name):
    """The library's exported function of that name (called with the GIL held), or None."""
    try:
        function = getattr(library, name)
    except AttributeError:
        return None
    function.restype = ctypes.c_void_p
    function.argtypes = []
    return function


def origin(module):
    """(token, definition) of a module object, as the interpreter recorded them."""
    api = ctypes.pythonapi
    api.PyModule_GetDef.restype = ctypes.c_void_p
    api.PyModule_GetDef.argtypes = [ctypes.py_object]
    definition = api.PyModule_GetDef(module)
    token = None
    if HAS_EXPORT_HOOK:
        value = ctypes.c_void_p()
        api.PyModule_GetToken.argtypes = [ctypes.py_object, ctypes.POINTER(ctypes.c_void_p)]
        assert api.PyModule_GetToken(module, ctypes.byref(value)) == 0
        token = value.value
    return token, definition


LIBRARY = ctypes.PyDLL(_scan.__file__)
INIT = entry_point(LIBRARY, "PyInit__scan")
HOOK = entry_point(LIBRARY, "PyModExport__scan")


def definition():
    address = INIT()  # PyModuleDef_Init hands back the definition it was given
    module_def = ModuleDef.from_address(address)
    assert module_def.ob_type == ctypes.addressof(ctypes.c_char.in_dll(ctypes.pythonapi, "PyModuleDef_Type"))
    assert ctypes.string_at(module_def.m_name) == b"_scan"
    return address, module_def


def library_of(address):
    info = DlInfo()
    libc = ctypes.CDLL(None)
    libc.dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(DlInfo)]
    assert libc.dladdr(address, ctypes.byref(info)) != 0
    return os.path.realpath(info.dli_fname.decode())


def check_slot_value(slot_id, value, module_def):
    """The value of one slot is the module's own."""
    if slot_id == EXEC:
        # A function of this library, and the exec step: it fills a fresh module as the import did.
        assert library_of(value) == os.path.realpath(_scan.__file__)
        fresh = types.ModuleType("_scan")
        assert ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object)(value)(fresh) == 0
        assert fresh.__all__ == _scan.__all__ and fresh.__all__ is not _scan.__all__
        assert fresh.emoji_count("\U0001f44d\U0001f44d", unique=True) == 1
    elif slot_id == ABI:
        info = AbiInfo.from_address(value)
        # Format 1.0; flags 2: built for the interpreter with a GIL, full API.
        assert (info.major, info.minor, info.flags, info.build_version, info.abi_version) == (1, 0, 2, 0, 0)
    elif slot_id == INTERPRETERS:
        assert value == PY_MOD_PER_INTERPRETER_GIL_SUPPORTED
    elif slot_id == GIL:
        assert value == PY_MOD_GIL_NOT_USED
    elif slot_id == NAME:
        # The definition and its slots must name the module with the same pointer.
        assert ctypes.string_at(value) == b"_scan" and value == module_def.m_name
    elif slot_id == DOC:
        assert ctypes.string_at(value) == b"" and value == module_def.m_doc
    else:
        raise AssertionError(f"unexpected slot {slot_id}")


def read_slots(address, kind):
    slots = []
    for i in range(MAX_SLOTS):
        slot = kind.from_address(address + i * ctypes.sizeof(kind))
        slots.append(slot)
        if (slot.slot if kind is ModuleDefSlot else slot.sl_id) == 0:
            return slots
    raise AssertionError(f"no end marker in the first {MAX_SLOTS} slots")


def test_definition_slots():
    _, module_def = definition()
    slots = read_slots(module_def.m_slots, ModuleDefSlot)
    assert [s.slot for s in slots] == EXPECTED_SLOTS + [0]
    assert slots[-1].value is None
    for slot in slots[:-1]:
        check_slot_value(slot.slot, slot.value, module_def)
    assert (module_def.m_size, module_def.m_methods) == (0, None)


def test_module_is_made_through_the_newest_entry_point():
    address, _ = definition()
    token, module_def = origin(_scan)
    if HAS_EXPORT_HOOK:
        assert HOOK is not None
        assert module_def is None and token == HOOK()
    else:
        # Headers before 3.15 know no export hook, so the build exports none.
        assert HOOK is None
        assert module_def == address


def test_export_hook_slots():
    if not HAS_EXPORT_HOOK:
        assert HOOK is None
        return
    _, module_def = definition()
    address = HOOK()
    # The hook hands out the definition's own array, which the interpreter reads as PySlot entries.
    assert address == module_def.m_slots
    slots = read_slots(address, Slot)
    assert [s.sl_id for s in slots] == EXPECTED_SLOTS + [0]
    end = slots[-1]
    assert (end.sl_flags, end.sl_reserved, end.sl_ptr) == (0, 0, None)
    for slot in slots[:-1]:
        # No PySlot_OPTIONAL (an unknown optional slot would be dropped silently); reserved must be 0.
        assert slot.sl_flags & ~(PYSLOT_STATIC | PYSLOT_INTPTR) == 0 and slot.sl_reserved == 0
        check_slot_value(slot.sl_id, slot.sl_ptr, module_def)


# Runs in a fresh interpreter that loads the library copy sys.argv[1] as _scan; reports what it finds.
# The copy is loaded by its path, not found on sys.path: an editable install's finder, which runs
# before sys.path is searched, would find the installed library instead.
PROBE = textwrap.dedent("""
    import importlib.machinery, importlib.util, json, sys
    spec = importlib.util.spec_from_loader("_scan", importlib.machinery.ExtensionFileLoader("_scan", sys.argv[1]))
    try:
        _scan = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(_scan)
    except ImportError as error:
        print(json.dumps({"import_error": str(error)}))
        raise SystemExit
    assert _scan.__file__ == sys.argv[1], _scan.__file__
    sys.modules["_scan"] = _scan
    sys.modules.pop("test_entry_points", None)
    sys.path.insert(0, sys.argv[2])
    import test_entry_points as t
    assert t._scan is _scan
    token, module_def = t.origin(_scan)
    print(json.dumps({
        "init": t.INIT and t.INIT(), "hook": t.HOOK and t.HOOK(), "token": token, "definition": module_def,
        "works": [_scan.is_emoji("\\U0001F600"), _scan.__all__[-1], _scan.__doc__],
    }))
""")


def import_copy_without(symbol, tmp_path):
    """Imports, in a new process, a copy of the library whose dynamic symbol `symbol` is renamed."""
    with open(_scan.__file__, "rb") as f:
        image = f.read()
    name = symbol.encode() + b"\0"
    assert image.count(name) >= 1
    folder = tmp_path / symbol
    folder.mkdir()
    copy = folder / os.path.basename(_scan.__file__)
    copy.write_bytes(image.replace(name, b"X" + name[1:]))
    tests = os.path.dirname(os.path.abspath(__file__))
    result = subprocess.run(
        [sys.executable, "-c", PROBE, str(copy), tests], capture_output=True, text=True, cwd=str(tmp_path)
    )
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def test_each_entry_point_alone(tmp_path):
    without_init = import_copy_without("PyInit__scan", tmp_path)
    if HAS_EXPORT_HOOK:
        # The hook alone makes the module; the module has no definition and the hook's token.
        assert without_init["init"] is None and without_init["definition"] is None
        assert without_init["token"] == without_init["hook"] is not None
        assert without_init["works"] == [True, "UNICODE_VERSION", ""]
        without_hook = import_copy_without("PyModExport__scan", tmp_path)
        # PyInit__scan alone makes it from the definition: the measure tells the two apart.
        assert without_hook["hook"] is None
        assert without_hook["definition"] == without_hook["init"] == without_hook["token"] is not None
        assert without_hook["works"] == [True, "UNICODE_VERSION", ""]
    else:
        assert "PyInit__scan" in without_init["import_error"]
