"""The form every stored name has, and NFKC with a shortcut for the common case.

A stored name is a colon, at least one name character, and a colon; it holds
no space and no other colon, and NFKC leaves it unchanged.

Most names consist of characters that NFKC can change in no context: each is
a starter, its own NFKC form, never the second of a canonical composition, and
its full decomposition begins with a starter that is never such a second
either. Then no reordering and no composition crosses from one character's
decomposition into the next, so a text of such characters is its own NFKC
form, and only the other texts go through the full algorithm of the Ucd. The tens of thousands of names
would otherwise take most of the generator's time.
"""


class StoredNames:
    def __init__(self, ucd):
        self.ucd = ucd
        self._inert = set()  # characters known to be inert
        self._not_inert = set()
        self._name_chars = set()
        self._not_name_chars = set()

    def _all_inert(self, chars):
        unknown = chars - self._inert
        if not unknown:
            return True
        if unknown & self._not_inert:
            return False
        ucd = self.ucd
        for c in unknown:
            cp = ord(c)
            first = ucd.full_compatibility_decomposition(cp)[0]
            inert = (
                ucd.combining_class(cp) == 0
                and not ucd.is_composition_second(cp)
                and ucd.combining_class(first) == 0
                and not ucd.is_composition_second(first)
                and ucd.nfkc(c) == c
            )
            (self._inert if inert else self._not_inert).add(c)
        return not (unknown & self._not_inert)

    def nfkc(self, text):
        return text if self._all_inert(set(text)) else self.ucd.nfkc(text)

    def all_name_chars(self, chars):
        unknown = chars - self._name_chars
        if not unknown:
            return True
        for c in unknown - self._not_name_chars:
            (self._name_chars if self.ucd.is_name_char(ord(c)) else self._not_name_chars).add(c)
        return not (unknown & self._not_name_chars)

    def is_name_char(self, c):
        return self.all_name_chars({c})

    def is_valid(self, name):
        """Whether name has the stored form (colon and space are no name characters)."""
        return (
            len(name) >= 3
            and name[0] == ":"
            and name[-1] == ":"
            and self.all_name_chars(set(name[1:-1]))
            and self.nfkc(name) == name
        )
