"""When a C++ allocation of the module fails, every call gives its ordinary outcome or
MemoryError, and leaks nothing.

A preloaded library (inject/failing_new.cpp, built here with the C++ compiler that built the
module) replaces operator new, so that in a process of its own each call of
failure_cases.CALLS, and the exec step, is made with its n-th C++ allocation failing, for every
n until the call no longer reaches the failure (inject/new_failure_sweep.py). Then the traced
memory must stay flat over repeated failures of emojize on a text dense in names, whose result
str is held when the buffers of its scan grow.
"""

import json
import os
import shutil
import subprocess
import sys

import pytest

import _scan
import failure_cases

HERE = os.path.dirname(os.path.abspath(__file__))
# The result of the dense emojize call: one 4-byte unit per name (and two for the last).
DENSE_RESULT_BYTES = 4 * failure_cases.DENSE_NAMES.count(":dog:")


def compiler():
    for candidate in (os.environ.get("CXX"), "c++", "g++", "clang++"):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    pytest.fail("no C++ compiler (CXX, c++, g++ or clang++) to build the failing operator new")


@pytest.fixture(scope="module")
def sweep(tmp_path_factory):
    shim = str(tmp_path_factory.mktemp("inject") / "failing_new.so")
    subprocess.run(
        [
            compiler(),
            "-std=c++17",
            "-O1",
            "-shared",
            "-fPIC",
            "-o",
            shim,
            os.path.join(HERE, "inject", "failing_new.cpp"),
        ],
        check=True,
    )
    env = dict(os.environ)
    # Ahead of any sanitizer runtime that the suite runs under, so that its operator new is the one used.
    preloaded = env.get("LD_PRELOAD", "")
    if env.get("SCAN_TEST_QEMU"):
        # Under qemu-user the library is for the emulated program, not for the emulator.
        env["QEMU_SET_ENV"] = f"LD_PRELOAD={shim}"
    else:
        env["LD_PRELOAD"] = f"{shim} {preloaded}".strip()
    if "asan" in preloaded:
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    env["PYTHONPATH"] = os.pathsep.join([os.path.dirname(_scan.__file__), HERE, env.get("PYTHONPATH", "")])
    run = subprocess.run(
        [sys.executable, os.path.join(HERE, "inject", "new_failure_sweep.py"), shim],
        env=env,
        capture_output=True,
        text=True,
        timeout=600,
    )
    assert run.returncode == 0, run.stderr[-4000:]
    assert run.stderr == ""  # nothing printed, by the module or the unraisable hook
    return json.loads(run.stdout)


def test_the_preloaded_operator_new_is_the_modules(sweep):
    # emojize allocates its delimiters' units and the buffers of its scan with operator new: a
    # shim that is not used would find no failure point and pass everything.
    assert sweep["dense_points"] >= 5
    assert sum(points for points, _ in sweep["calls"].values()) > 40


def test_calls_fail_only_with_memory_error(sweep):
    unexpected = {call: findings for call, (_, findings) in sweep["calls"].items() if findings}
    assert unexpected == {}
    assert sweep["unraisable"] == []


def test_repeated_failures_leave_memory_flat(sweep):
    # A result str lost on each failure while it is held would be DENSE_RESULT_BYTES a round.
    assert sweep["growth"] < sweep["leak_rounds"] * DENSE_RESULT_BYTES / 4, sweep["growth"]
