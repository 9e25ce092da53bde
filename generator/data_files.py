"""The published files the tables are made from, and the readers of their line formats.

Paths are relative to the data folder given on the command line. The source
lists name the files in the header comment of each generated file.
"""

import json
import re

from .checks import expect

EMOJI_TEST = "unicode/emoji-17.0/emoji-test.txt"
EMOJI_4_TEST = "unicode/emoji-4.0/emoji-test.txt"
GEMOJI_LISTS = ("gemoji/emoji-2014.json", "gemoji/emoji.json")
ANNOTATIONS = "cldr-48/annotations/{}.json"
DERIVED_ANNOTATIONS = "cldr-48/annotationsDerived/{}.json"

UCD_VERSION = "17.0.0"
UCD_FOLDER = f"unicode/ucd-{UCD_VERSION}"
UNICODE_DATA = "UnicodeData.txt"
DERIVED_CORE_PROPERTIES = "DerivedCoreProperties.txt"
DERIVED_NORMALIZATION_PROPS = "DerivedNormalizationProps.txt"
COMPOSITION_EXCLUSIONS = "CompositionExclusions.txt"
NORMALIZATION_TEST = "NormalizationTest.txt"
UCD_TABLE_FILES = (UNICODE_DATA, DERIVED_CORE_PROPERTIES, DERIVED_NORMALIZATION_PROPS, COMPOSITION_EXCLUSIONS)
VARIATION_SEQUENCES = f"{UCD_FOLDER}/emoji-variation-sequences.txt"

EMOJI_SOURCES = [f"{EMOJI_TEST} (Unicode emoji 17.0)"]
ALIAS_SOURCES = [f"{EMOJI_4_TEST} (Unicode emoji 4.0)", ", ".join(GEMOJI_LISTS) + " (gemoji 4.1.0, MIT)"]
LOCALIZED_SOURCES = [f"{ANNOTATIONS.format('<lang>')}, {DERIVED_ANNOTATIONS.format('<lang>')} (CLDR 48.2)"]
NAME_SOURCES = ALIAS_SOURCES + LOCALIZED_SOURCES
UCD_SOURCES = [f"{UCD_FOLDER}/{name} (UCD {UCD_VERSION})" for name in UCD_TABLE_FILES]
VARIATION_SOURCES = [f"{VARIATION_SEQUENCES} (UCD {UCD_VERSION})"]


def require(path, what):
    """path, failing unless it is a file."""
    expect(path.is_file(), f"the {what} {path} exists")
    return path


def read_json(path, what):
    with open(require(path, what), encoding="utf-8") as f:
        return json.load(f)


def data_lines(path):
    """(fields, line number) of every line of a semicolon-separated UCD file that
    holds data, comments stripped and fields trimmed."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")], number


# code points ; status # emoji [E<version>] name; the version since emoji 5.0.
_EMOJI_TEST_LINE = re.compile(
    r"^(?P<cps>[0-9A-F ]+?)\s*;\s*(?P<status>[a-z-]+)\s*#\s*(?P<emoji>\S+)\s+"
    r"(?:E(?P<version>\d+\.\d+)\s+)?(?P<name>.+)$"
)


def emoji_test_lines(path, versioned):
    """(code points, status, version or None, name) of every line of emoji test data,
    in file order; versioned says whether every line carries its version."""
    found = []
    with open(require(path, "emoji test data"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            m = _EMOJI_TEST_LINE.match(line)
            expect(m is not None and (m["version"] is not None) == versioned, f"unparsable line in {path}: {line!r}")
            cps = tuple(int(h, 16) for h in m["cps"].split())
            expect(m["emoji"] == "".join(map(chr, cps)), f"emoji column of {path} disagrees with code points: {line!r}")
            found.append((cps, m["status"], m["version"], m["name"]))
    return found
