"""The one UTF-8 text that holds every emoji text and every name."""

from . import cpp_writer


class StringPool:
    def __init__(self):
        self._parts = []
        self._size = 0
        self._offsets = {}

    def append(self, text):
        """Append text unconditionally; its (start, end) byte range."""
        data = text.encode("utf-8")
        start = self._size
        self._parts.append(data)
        self._size += len(data)
        self._offsets.setdefault(text, (start, self._size))
        return start, self._size

    def intern(self, text):
        """The range of text, stored once however often it is asked for."""
        found = self._offsets.get(text)
        return found if found is not None else self.append(text)

    @property
    def size(self):
        return self._size

    def data(self):
        return b"".join(self._parts)


def emit(pool, sources):
    size = cpp_writer.plus("kStringPoolSize", 1)
    return cpp_writer.header_and_source(
        "string_pool",
        sources,
        [],
        [
            cpp_writer.constant("kStringPoolSize", pool.size),
            cpp_writer.declaration(
                "char",
                "kStringPool",
                size,
                note="Every emoji text and every name, UTF-8; one byte more for the final NUL.",
            ),
        ],
        [
            cpp_writer.string_array("kStringPool", size, pool.data()),
        ],
    )
