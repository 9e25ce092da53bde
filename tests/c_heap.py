"""The bytes in use in the C heap (where the C++ buffers live), read through glibc's mallinfo2.

The memory tests and the memory benchmark (bench/memory.py) both read it from here.
"""

import ctypes


def c_heap_reader():
    """A function giving the bytes in use in the C heap, or None where that cannot be read:
    no glibc, or a sanitizer's allocator in place of malloc, which makes glibc's numbers meaningless."""
    try:
        mallinfo2 = ctypes.CDLL(None).mallinfo2
    except (OSError, AttributeError):
        return None
    with open("/proc/self/maps") as maps:
        if "asan" in maps.read():
            return None

    class MallInfo2(ctypes.Structure):
        _fields_ = [
            (field, ctypes.c_size_t)
            for field in (
                "arena",
                "ordblks",
                "smblks",
                "hblks",
                "hblkhd",
                "usmblks",
                "fsmblks",
                "uordblks",
                "fordblks",
                "keepcost",
            )
        ]

    mallinfo2.restype = MallInfo2

    def in_use():
        info = mallinfo2()
        return info.uordblks + info.hblkhd

    return in_use
