"""When the interpreter runs out of memory, every call gives its ordinary outcome or MemoryError.

The interpreter's test module makes its own allocations fail (_testcapi.set_nomemory): each
call of failure_cases.CALLS, and the exec step, is made with its n-th allocation failing, for
every n until the call no longer reaches the failure. Nothing may go to the unraisable hook.
"""

import _testcapi  # pyenv and Debian interpreters have it; without it this test fails on import

import pytest

import failure_cases

# No call of the table makes more than a few dozen allocations, nor does the exec step.
LIMIT = 1000
PROBE = 100


def arm(n):
    _testcapi.set_nomemory(n, n + 1)


def disarm():
    """Removes the failure; false when the call ended before reaching it (the probe meets it)."""
    fired = True
    try:
        for _ in range(PROBE):
            bytearray(64)
    except MemoryError:
        fired = False
    finally:
        _testcapi.remove_mem_hooks()
    return fired


@pytest.mark.parametrize("index", range(len(failure_cases.CALLS)), ids=failure_cases.call_id)
def test_calls_fail_only_with_memory_error(index):
    with failure_cases.UnraisableRecorder() as unraisable:
        points, unexpected = failure_cases.sweep(lambda: failure_cases.prepared(index), arm, disarm, LIMIT)
    assert unexpected == []
    assert unraisable.reports == []


def test_exec_step_fails_only_with_memory_error():
    with failure_cases.UnraisableRecorder() as unraisable:
        points, unexpected = failure_cases.sweep(failure_cases.exec_step, arm, disarm, LIMIT)
    assert unexpected == []
    assert unraisable.reports == []
    assert points > 20  # the 11 functions, the lists and strs of the constants
