"""The names of the records in the thirteen other languages.

Each name is the CLDR 48 short name (`tts`) of the group's primary record,
brought into the stored form: NFKC, lower-cased with the simple mappings
(except in Chinese, whose names keep their Latin capitals), colons, format
characters and German quotation marks deleted, every run of other characters that may not stand in a name
turned into one underscore, wrapped in colons. The records of a group share
their primary record's name unless an exception below says otherwise.

Where a language leaves the keycaps #, * and 10 unnamed, their names follow
the one pattern of its ten digit keycap names, with the digit replaced.
"""

from . import facts
from .checks import expect, expect_equal
from .code_points import is_regional_flag, keycap, without_vs16
from .data_files import ANNOTATIONS, DERIVED_ANNOTATIONS, read_json

# The `Other` index order.
OTHER_LANGUAGES = ("es", "ja", "ko", "pt", "it", "fr", "de", "fa", "id", "zh", "ru", "tr", "ar")

# Languages whose names are not lower-cased.
KEEPS_CASE = frozenset(("zh",))
# Languages that name a two-letter regional flag by its region alone, without the flag word.
FLAG_BY_REGION_ALONE = frozenset(("zh",))
# Quotation marks that the stored form deletes, language -> characters. German
# quotes with „…“; U+201C and U+201D are name characters (Chinese pairs “…”),
# so otherwise a German name would keep its closing mark alone.
DELETED_QUOTATION_MARKS = {"de": "\u201e\u201c\u201d"}

# The digit keycaps, and the other keycaps by the text that stands where the
# digit stands in a digit keycap's name.
DIGIT_KEYCAPS = tuple(keycap(digit) for digit in "0123456789")
OTHER_KEYCAPS = {keycap("#"): "#", keycap("*"): "*", "\U0001f51f": "10"}

# Names that the published annotations do not give: (language, code points of
# a non-primary record) -> its stored name, which replaces the one it would
# share with its primary record. Russian names the bare U+1F170 with the
# capitals of the blood group, the emoji form U+1F170 U+FE0F lower-cased.
EXCEPTIONS = {
    ("ru", (0x1F170,)): ":II_группа_крови:",
}


class LocalizedNames:
    """columns[n][id]: the stored name of record id in language n, or None;
    derived: the (language, English name) of the primary records named after
    the digit keycaps."""

    def __init__(self, columns, derived):
        self.columns = columns
        self.derived = derived


def _load_annotations(data, language):
    """The two tables text -> short name: the annotations, then the derived annotations."""
    tables = []
    for pattern, top in ((ANNOTATIONS, "annotations"), (DERIVED_ANNOTATIONS, "annotationsDerived")):
        entries = read_json(data / pattern.format(language), "CLDR file")[top]["annotations"]
        tables.append({text: entry["tts"][0] for text, entry in entries.items() if entry.get("tts")})
    return tables


def _short_name(tables, text):
    for table in tables:
        for key in (text, without_vs16(text)):
            name = table.get(key)
            if name is not None:
                return name
    return None


class _CharacterRule(dict):
    """Code point -> what the stored form makes of it: None (deleted), a space
    (a separator) or the character itself, lower-cased first where the
    language lower-cases. Filled on first use, for str.translate."""

    def __init__(self, forms, lower_case, deleted):
        super().__init__()
        self._forms = forms
        self._lower_case = lower_case
        self._deleted = frozenset(deleted)

    def __missing__(self, cp):
        ucd = self._forms.ucd
        if self._lower_case:
            cp = ucd.simple_lowercase(cp)
        c = chr(cp)
        if c == ":" or c in self._deleted or ucd.general_category(cp) == "Cf":
            rule = None
        elif self._forms.is_name_char(c):
            rule = c
        else:
            rule = " "
        self[cp] = rule
        return rule


def stored_form(short_name, rule, forms):
    """The stored name of a CLDR short name, by the character rule of its language."""
    words = forms.nfkc(short_name).translate(rule).split(" ")
    return ":" + "_".join(w for w in words if w) + ":"


def _region_alone(short_name, language, flag_words):
    """The short name of a regional flag without the language's flag word and its colon."""
    word, colon, region = short_name.partition(":")
    expect(colon == ":", f"{language} flag name {short_name!r} holds the flag word and a colon")
    flag_words.add(word)
    return region


def _keycap_pattern(tables, language):
    """(before, after): the text around the digit in every digit keycap name of the language."""
    names = [_short_name(tables, text) for text in DIGIT_KEYCAPS]
    fact = f"the ten {language} digit keycap names are one text with the digit replaced, got {names!r}"
    expect(names[0] is not None and names[0].count("0") == 1, fact)
    before, _, after = names[0].partition("0")
    expect(names == [before + digit + after for digit in "0123456789"], fact)
    return before, after


def build(table, data, forms):
    columns = []
    derived = set()
    for language in OTHER_LANGUAGES:
        tables = _load_annotations(data, language)
        column = [None] * len(table.records)
        rule = _CharacterRule(forms, language not in KEEPS_CASE, DELETED_QUOTATION_MARKS.get(language, ""))
        flag_words = set()
        keycap_pattern = None
        for group_index, group in enumerate(table.groups):
            first = table.primary_ids[group_index]
            text = group.primary.text
            short_name = _short_name(tables, text)
            if short_name is None and text in OTHER_KEYCAPS:
                keycap_pattern = keycap_pattern or _keycap_pattern(tables, language)
                short_name = keycap_pattern[0] + OTHER_KEYCAPS[text] + keycap_pattern[1]
                derived.add((language, group.english_name))
            if short_name is None:
                continue
            if language in FLAG_BY_REGION_ALONE and is_regional_flag(group.primary.code_points):
                short_name = _region_alone(short_name, language, flag_words)
            name = stored_form(short_name, rule, forms)
            for offset in range(len(group.records)):
                column[first + offset] = name
        if language in FLAG_BY_REGION_ALONE:
            expect_equal(len(flag_words), 1, f"flag words of the {language} regional flag names")
        columns.append(column)
    _apply_exceptions(table, columns)
    names = LocalizedNames(columns, derived)
    check(table, names, forms)
    return names


def _apply_exceptions(table, columns):
    for (language, code_points), name in EXCEPTIONS.items():
        eid = table.id_of(code_points)
        expect(eid is not None, f"the exception record {code_points} exists")
        expect(table.primary_of[eid] != eid, f"the exception record {code_points} is not a primary record")
        column = columns[OTHER_LANGUAGES.index(language)]
        expect(column[eid] not in (None, name), f"the {language} exception for {code_points} changes a name")
        column[eid] = name


def check(table, names, forms):
    missing = set()
    valid = {}
    for n, language in enumerate(OTHER_LANGUAGES):
        column = names.columns[n]
        primaries = [column[eid] for eid in table.primary_ids]
        for eid, name in enumerate(column):
            if name is None:
                expect(column[table.primary_of[eid]] is None, f"{language}: record {eid} is named like its primary")
                continue
            if name not in valid:
                valid[name] = forms.is_valid(name)
            expect(valid[name], f"{language} name {name!r} of record {eid} is a valid stored name")
        present = [p for p in primaries if p is not None]
        expect_equal(len(set(present)), len(present), f"distinct {language} names of the primary records")
        missing |= {(language, table.english_name[eid]) for eid in table.primary_ids if column[eid] is None}
        forbidden = DELETED_QUOTATION_MARKS.get(language, "")
        quoted = sorted(name for name in set(column) if name is not None and any(c in forbidden for c in name))
        expect_equal(quoted, [], f"{language} names holding one of the quotation marks {forbidden!r}")
    expect_equal(missing, set(), "primary records without a localized name")
    expect_equal(names.derived, facts.NAMED_AFTER_DIGIT_KEYCAPS, "primary records named after the digit keycaps")
    primary_by_english = {table.english_name[eid]: eid for eid in table.primary_ids}
    for english, row in facts.LOCALIZED_NAMES.items():
        for language, expected in row.items():
            n = OTHER_LANGUAGES.index(language)
            first = primary_by_english[english]
            for eid in range(first, first + len(table.groups[table.group_of[first]].records)):
                if (table.records[eid].code_points, language) in facts.LOCALIZED_RECORD_NAMES:
                    continue
                expect_equal(names.columns[n][eid], expected, f"{language} name of record {eid} ({english})")
    for (code_points, language), expected in facts.LOCALIZED_RECORD_NAMES.items():
        eid = table.id_of(code_points)
        expect_equal(names.columns[OTHER_LANGUAGES.index(language)][eid], expected, f"{language} name of record {eid}")


def differing_from_primary(table, names):
    """Per language, the number of records whose name differs from their primary record's."""
    return {
        language: sum(1 for eid, name in enumerate(names.columns[n]) if name != names.columns[n][table.primary_of[eid]])
        for n, language in enumerate(OTHER_LANGUAGES)
    }
