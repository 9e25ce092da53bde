"""The character properties and the normalisation data of UCD 17.0.0.

Read from UnicodeData.txt (general category, canonical combining class,
decomposition mappings, simple lowercase), DerivedCoreProperties.txt
(Alphabetic, Grapheme_Extend) and DerivedNormalizationProps.txt
(Full_Composition_Exclusion, cross-checked against CompositionExclusions.txt).
NFKC here is the reference that the generated C++ tables are checked against,
and NormalizationTest.txt is the reference that NFKC here is checked against.
"""

from pathlib import Path

from . import facts
from .checks import GenerationError, expect, expect_equal
from .data_files import (
    COMPOSITION_EXCLUSIONS,
    DERIVED_CORE_PROPERTIES,
    DERIVED_NORMALIZATION_PROPS,
    NORMALIZATION_TEST,
    UCD_FOLDER,
    UCD_TABLE_FILES,
    UNICODE_DATA,
    data_lines,
    require,
)

CODE_POINT_LIMIT = 0x110000

# Hangul syllables decompose and compose by arithmetic, not by table.
HANGUL_S_BASE, HANGUL_L_BASE, HANGUL_V_BASE, HANGUL_T_BASE = 0xAC00, 0x1100, 0x1161, 0x11A7
HANGUL_L_COUNT, HANGUL_V_COUNT, HANGUL_T_COUNT = 19, 21, 28
HANGUL_N_COUNT = HANGUL_V_COUNT * HANGUL_T_COUNT
HANGUL_S_COUNT = HANGUL_L_COUNT * HANGUL_N_COUNT

GENERAL_CATEGORIES = (
    "Cn",
    "Lu",
    "Ll",
    "Lt",
    "Lm",
    "Lo",
    "Mn",
    "Mc",
    "Me",
    "Nd",
    "Nl",
    "No",
    "Pc",
    "Pd",
    "Ps",
    "Pe",
    "Pi",
    "Pf",
    "Po",
    "Sm",
    "Sc",
    "Sk",
    "So",
    "Zs",
    "Zl",
    "Zp",
    "Cc",
    "Cf",
    "Cs",
    "Co",
)

NOT_PRINTABLE_CATEGORIES = frozenset(("Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp", "Zs"))

# Characters that may stand inside an emoji name besides the alphanumeric ones.
NAME_PUNCTUATION = frozenset((0x21, 0x23, 0x26, *range(0x28, 0x30), 0x5F))
NAME_FURTHER_CHARACTERS = frozenset(
    (
        0x00AB,
        0x00BB,
        0x0300,
        0x0301,
        0x0302,
        0x0303,
        0x0306,
        0x0308,
        0x030A,
        0x0327,
        0x064B,
        0x064E,
        0x064F,
        0x0650,
        0x0653,
        0x0654,
        0x0655,
        0x2019,
        0x201C,
        0x201D,
        0x3099,
        0x309A,
        0x30FB,
    )
)
NAME_NUMERIC_CATEGORIES = frozenset(("Nd", "Nl", "No"))
PRINTABLE_CATEGORIES = frozenset(GENERAL_CATEGORIES) - NOT_PRINTABLE_CATEGORIES


def _bytes_or(*flag_arrays):
    """The bytewise or of equally long byte arrays."""
    value = 0
    for flags in flag_arrays:
        value |= int.from_bytes(flags, "little")
    return value.to_bytes(len(flag_arrays[0]), "little")


def _ucd_root(data_dir):
    """The UCD folder under the top data folder (the UCD folder itself is accepted too)."""
    data_dir = Path(data_dir)
    if (data_dir / UNICODE_DATA).is_file():
        return data_dir
    return data_dir / UCD_FOLDER


def _code_point_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def _property_ranges(path, wanted):
    """property name -> list of (first, last) for the properties in wanted."""
    ranges = {name: [] for name in wanted}
    for fields, _ in data_lines(path):
        if len(fields) >= 2 and fields[1] in ranges:
            ranges[fields[1]].append(_code_point_range(fields[0]))
    return ranges


def _flag_array(ranges):
    flags = bytearray(CODE_POINT_LIMIT)
    for first, last in ranges:
        flags[first : last + 1] = b"\x01" * (last - first + 1)
    return flags


class Ucd:
    """The properties of every code point, and NFKC over them."""

    def __init__(self):
        self._category = ["Cn"] * CODE_POINT_LIMIT
        self._combining_class = bytearray(CODE_POINT_LIMIT)
        self._alphabetic = bytearray(CODE_POINT_LIMIT)
        self._grapheme_extend = bytearray(CODE_POINT_LIMIT)
        self._lowercase = {}
        # cp -> (is_compatibility, mapping tuple): the mapping of UnicodeData, one level.
        self._decomposition = {}
        self._full_composition_exclusion = frozenset()
        self._composition = {}  # (first, second) -> primary composite, Hangul excluded
        self._composition_seconds = frozenset()
        self._full_decomposition_cache = {}
        self._name_char = None
        self._printable = None

    # Loading ---------------------------------------------------------------

    @classmethod
    def load(cls, data_dir):
        root = _ucd_root(data_dir)
        for name in UCD_TABLE_FILES:
            require(root / name, "UCD file")
        ucd = cls()
        ucd._load_unicode_data(root / UNICODE_DATA)
        core = _property_ranges(root / DERIVED_CORE_PROPERTIES, ("Alphabetic", "Grapheme_Extend"))
        ucd._alphabetic = _flag_array(core["Alphabetic"])
        ucd._grapheme_extend = _flag_array(core["Grapheme_Extend"])
        fce = _property_ranges(root / DERIVED_NORMALIZATION_PROPS, ("Full_Composition_Exclusion",))
        excluded = set()
        for first, last in fce["Full_Composition_Exclusion"]:
            excluded.update(range(first, last + 1))
        ucd._full_composition_exclusion = frozenset(excluded)
        ucd._check_exclusions(root / COMPOSITION_EXCLUSIONS)
        ucd._check_derived(root)
        ucd._build_composition()
        ucd._check_counts()
        return ucd

    def _load_unicode_data(self, path):
        range_start = None
        for fields, number in data_lines(path):
            expect_equal(len(fields), 15, f"field count of UnicodeData.txt line {number}")
            cp = int(fields[0], 16)
            name, category, ccc = fields[1], fields[2], int(fields[3])
            expect(category in GENERAL_CATEGORIES, f"UnicodeData.txt line {number} has a known category")
            if name.endswith(", First>"):
                range_start = (cp, category, ccc, name[: -len(", First>")])
                continue
            if name.endswith(", Last>"):
                expect(
                    range_start is not None and range_start[3] == name[: -len(", Last>")],
                    f"UnicodeData.txt line {number} closes the range that the line before opens",
                )
                first, range_category, range_ccc, _ = range_start
                expect(
                    range_category == category and range_ccc == ccc,
                    f"both ends of the range closed at UnicodeData.txt line {number} agree",
                )
                self._category[first : cp + 1] = [category] * (cp - first + 1)
                if ccc:
                    self._combining_class[first : cp + 1] = bytes([ccc]) * (cp - first + 1)
                range_start = None
                continue
            expect(range_start is None, f"UnicodeData.txt line {number} does not interrupt a range")
            self._category[cp] = category
            self._combining_class[cp] = ccc
            if fields[5]:
                parts = fields[5].split()
                compatibility = parts[0].startswith("<")
                if compatibility:
                    parts = parts[1:]
                expect(parts, f"UnicodeData.txt line {number} maps to at least one code point")
                self._decomposition[cp] = (compatibility, tuple(int(p, 16) for p in parts))
            if fields[13]:
                self._lowercase[cp] = int(fields[13], 16)
        expect(range_start is None, "UnicodeData.txt ends outside a First/Last range")

    def _check_exclusions(self, path):
        """Full_Composition_Exclusion is the listed exclusions plus singletons and non-starter
        decompositions; the derived file and the rule must agree."""
        listed = set()
        for fields, _ in data_lines(path):
            first, last = _code_point_range(fields[0])
            listed.update(range(first, last + 1))
        derived = set(listed)
        for cp, (compatibility, mapping) in self._decomposition.items():
            if compatibility:
                continue
            if len(mapping) == 1 or self._combining_class[cp] or self._combining_class[mapping[0]]:
                derived.add(cp)
        expect(
            derived == self._full_composition_exclusion,
            "Full_Composition_Exclusion equals CompositionExclusions.txt plus the singleton "
            "and non-starter canonical decompositions",
        )

    def _check_derived(self, root):
        """The derived files, where present, say the same as UnicodeData.txt."""
        path = root / "DerivedGeneralCategory.txt"
        if path.is_file():
            derived = ["Cn"] * CODE_POINT_LIMIT
            for fields, _ in data_lines(path):
                first, last = _code_point_range(fields[0])
                derived[first : last + 1] = [fields[1]] * (last - first + 1)
            mismatch = (
                next((cp for cp in range(CODE_POINT_LIMIT) if derived[cp] != self._category[cp]), None)
                if derived != self._category
                else None
            )
            expect(mismatch is None, f"DerivedGeneralCategory.txt agrees with UnicodeData.txt (U+{mismatch or 0:04X})")
        path = root / "DerivedCombiningClass.txt"
        if path.is_file():
            derived = bytearray(CODE_POINT_LIMIT)
            for fields, _ in data_lines(path):
                first, last = _code_point_range(fields[0])
                derived[first : last + 1] = bytes([int(fields[1])]) * (last - first + 1)
            expect(derived == self._combining_class, "DerivedCombiningClass.txt agrees with UnicodeData.txt")

    def _build_composition(self):
        pairs = {}
        for cp, (compatibility, mapping) in sorted(self._decomposition.items()):
            if compatibility or cp in self._full_composition_exclusion:
                continue
            expect_equal(len(mapping), 2, f"length of the canonical decomposition of composite U+{cp:04X}")
            expect(mapping not in pairs, f"the pair of U+{cp:04X} composes to one character only")
            pairs[mapping] = cp
        self._composition = pairs
        seconds = {second for _, second in pairs}
        seconds.update(range(HANGUL_V_BASE, HANGUL_V_BASE + HANGUL_V_COUNT))
        seconds.update(range(HANGUL_T_BASE + 1, HANGUL_T_BASE + HANGUL_T_COUNT))
        self._composition_seconds = frozenset(seconds)

    def _check_counts(self):
        for cp, category in facts.GENERAL_CATEGORIES_OF.items():
            expect_equal(self._category[cp], category, f"general category of U+{cp:04X}")
        for cp, ccc in facts.COMBINING_CLASSES_OF.items():
            expect_equal(self._combining_class[cp], ccc, f"combining class of U+{cp:04X}")
        for cp in facts.ALPHABETIC + facts.NOT_ALPHABETIC:
            expect_equal(bool(self._alphabetic[cp]), cp in facts.ALPHABETIC, f"Alphabetic of U+{cp:04X}")
        for cp in facts.GRAPHEME_EXTEND:
            expect(self._grapheme_extend[cp], f"Grapheme_Extend of U+{cp:04X}")
        least, found = facts.LEAST_CANONICAL_COMPOSITIONS, len(self._composition)
        expect(found >= least, f"at least {least} canonical compositions, got {found}")

    # Properties -------------------------------------------------------------

    def general_category(self, cp):
        return self._category[cp] if 0 <= cp < CODE_POINT_LIMIT else "Cn"

    def simple_lowercase(self, cp):
        return self._lowercase.get(cp, cp)

    def combining_class(self, cp):
        return self._combining_class[cp] if 0 <= cp < CODE_POINT_LIMIT else 0

    def is_name_char(self, cp):
        """Alphabetic, or of category Nd, Nl or No, or one of the listed characters."""
        return 0 <= cp < CODE_POINT_LIMIT and bool(self.name_char_flags()[cp])

    def name_char_flags(self):
        """is_name_char of every code point, one byte each."""
        if self._name_char is None:
            numeric = bytes(map(NAME_NUMERIC_CATEGORIES.__contains__, self._category))
            flags = bytearray(_bytes_or(self._alphabetic, numeric))
            for cp in NAME_PUNCTUATION | NAME_FURTHER_CHARACTERS:
                flags[cp] = 1
            self._name_char = bytes(flags)
        return self._name_char

    def printable_flags(self):
        """Per code point, one byte: 1 where a quoted text shows it as itself (not Cc, Cf, Cs,
        Co, Cn, Zl, Zp, nor Zs but U+0020)."""
        if self._printable is None:
            flags = bytearray(map(PRINTABLE_CATEGORIES.__contains__, self._category))
            flags[0x20] = 1
            self._printable = bytes(flags)
        return self._printable

    def general_categories(self):
        """general_category of every code point."""
        return tuple(self._category)

    def combining_classes(self):
        """combining_class of every code point, one byte each."""
        return bytes(self._combining_class)

    def alphabetic_flags(self):
        return bytes(self._alphabetic)

    def grapheme_extend_flags(self):
        return bytes(self._grapheme_extend)

    # Normalisation data, for the table step ---------------------------------

    def decomposition(self, cp):
        """(is_compatibility, mapping) of UnicodeData, one level; None when there is none.
        Hangul syllables are not listed: they decompose by arithmetic."""
        return self._decomposition.get(cp)

    def decomposition_items(self):
        """Every (cp, (is_compatibility, mapping)), by code point."""
        return sorted(self._decomposition.items())

    def composition_pairs(self):
        """(first, second) -> primary composite, by pair; Hangul is not listed."""
        return dict(sorted(self._composition.items()))

    def composition_seconds(self):
        """Every code point for which is_composition_second holds, ascending."""
        return tuple(sorted(self._composition_seconds))

    def is_composition_second(self, cp):
        """Whether cp can be the second of a canonical composition (Hangul vowels and trailing
        consonants included)."""
        return cp in self._composition_seconds

    # NFKC -------------------------------------------------------------------

    def full_compatibility_decomposition(self, cp):
        """The code points of the recursive compatibility decomposition of cp."""
        cached = self._full_decomposition_cache.get(cp)
        if cached is not None:
            return cached
        s_index = cp - HANGUL_S_BASE
        if 0 <= s_index < HANGUL_S_COUNT:
            lead, rest = divmod(s_index, HANGUL_N_COUNT)
            v, t = divmod(rest, HANGUL_T_COUNT)
            result = (HANGUL_L_BASE + lead, HANGUL_V_BASE + v) + ((HANGUL_T_BASE + t,) if t else ())
        else:
            entry = self._decomposition.get(cp)
            if entry is None:
                result = (cp,)
            else:
                result = tuple(d for part in entry[1] for d in self.full_compatibility_decomposition(part))
        self._full_decomposition_cache[cp] = result
        return result

    def _compose_pair(self, first, second):
        l_index = first - HANGUL_L_BASE
        if 0 <= l_index < HANGUL_L_COUNT:
            v_index = second - HANGUL_V_BASE
            if 0 <= v_index < HANGUL_V_COUNT:
                return HANGUL_S_BASE + (l_index * HANGUL_V_COUNT + v_index) * HANGUL_T_COUNT
            return None
        s_index = first - HANGUL_S_BASE
        if 0 <= s_index < HANGUL_S_COUNT and s_index % HANGUL_T_COUNT == 0:
            t_index = second - HANGUL_T_BASE
            if 0 < t_index < HANGUL_T_COUNT:
                return first + t_index
            return None
        return self._composition.get((first, second))

    def nfkc(self, s):
        """Normalisation form KC of s (Unicode Standard Annex #15)."""
        ccc = self._combining_class
        decomposed = []
        for ch in s:
            decomposed.extend(self.full_compatibility_decomposition(ord(ch)))
        # Canonical ordering: a stable sort of every run of non-starters by combining class.
        i, n = 0, len(decomposed)
        while i < n:
            if ccc[decomposed[i]] == 0:
                i += 1
                continue
            j = i
            while j < n and ccc[decomposed[j]] != 0:
                j += 1
            if j - i > 1:
                decomposed[i:j] = sorted(decomposed[i:j], key=ccc.__getitem__)
            i = j
        if not decomposed:
            return ""
        # Canonical composition: a character joins the last starter unless something between
        # them is a starter or has a combining class at least its own.
        result = [decomposed[0]]
        starter = 0
        last_class = ccc[decomposed[0]]
        if last_class:
            last_class = 256  # no starter yet: nothing may compose
        for cp in decomposed[1:]:
            cp_class = ccc[cp]
            if last_class < cp_class or last_class == 0:
                composite = self._compose_pair(result[starter], cp)
                if composite is not None:
                    result[starter] = composite
                    continue
            if cp_class == 0:
                starter = len(result)
            last_class = cp_class
            result.append(cp)
        return "".join(map(chr, result))


_loaded = {}


def load_cached(data_dir):
    """The Ucd of data_dir, loaded once per process."""
    key = Path(data_dir).resolve()
    ucd = _loaded.get(key)
    if ucd is None:
        ucd = _loaded[key] = Ucd.load(key)
    return ucd


def _hex_text(field):
    return "".join(chr(int(p, 16)) for p in field.split())


def check_nfkc(data_dir, ucd=None):
    """Run NFKC over every line of NormalizationTest.txt: c4 == NFKC(c1..c5)."""
    ucd = ucd or load_cached(data_dir)
    path = require(_ucd_root(data_dir) / NORMALIZATION_TEST, "conformance data")
    lines = 0
    for fields, number in data_lines(path):
        if fields[0].startswith("@"):
            continue
        expect(len(fields) >= 5, f"{NORMALIZATION_TEST} line {number} has five columns")
        columns = [_hex_text(field) for field in fields[:5]]
        expected = columns[3]
        for index, column in enumerate(columns, 1):
            actual = ucd.nfkc(column)
            if actual != expected:
                raise GenerationError(
                    f"{NORMALIZATION_TEST} line {number}: NFKC(c{index}) is "
                    f"{' '.join(f'{ord(c):04X}' for c in actual)}, expected "
                    f"{' '.join(f'{ord(c):04X}' for c in expected)}"
                )
        lines += 1
    expect(
        lines > facts.NORMALIZATION_TEST_LINES_ABOVE,
        f"{NORMALIZATION_TEST} holds the full conformance data ({lines} lines)",
    )
    return lines
