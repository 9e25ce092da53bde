"""get_emoji_by_name and version: one name, one emoji or one text in, one answer out."""

import pytest

import _scan
from support import expect_notes

THUMBS = "\U0001f44d"
FULL_WIDTH_THUMBS_UP = "\uff54\uff48\uff55\uff4d\uff42\uff53\uff3f\uff55\uff50"

# (name, language or None for the default, expected emoji or None)
NAME_CASES = [
    (":thumbs_up:", None, THUMBS),
    (":thumbs_up:", "alias", THUMBS),
    (":red_heart:", None, "\u2764\ufe0f"),  # the fully-qualified record, never the bare U+2764
    (":heart:", "alias", "\u2764\ufe0f"),
    (":keycap_#:", None, "#\ufe0f\u20e3"),
    (":thumbsup:", None, None),
    (":thumbsup:", "alias", THUMBS),
    (":+1:", "alias", THUMBS),
    (":dog:", "en", "\U0001f415"),
    (":dog:", "alias", "\U0001f436"),
    (":beetle:", "en", "\U0001fab2"),
    (":beetle:", "alias", "\U0001f41e"),
    (":dog_face:", "alias", "\U0001f436"),  # alias falls back to English names
    (":medalla_de_oro:", "es", "\U0001f947"),
    (":medalla_de_oro:", None, None),
    (":1st_place_medal:", "es", None),
    (":イヌ:", "ja", "\U0001f415"),
    (":собака:", "ru", "\U0001f415"),
    (":ii_группа_крови:", "ru", "\U0001f170\ufe0f"),
    (":II_группа_крови:", "ru", None),  # the name of the unqualified record is not indexed
    (":keycap_0:", "id", "0\ufe0f\u20e3"),
    (":keycap_#:", "id", "#\ufe0f\u20e3"),
    (":keycap_*:", "id", "*\ufe0f\u20e3"),
    (":keycap_10:", "id", "\U0001f51f"),
    (":keycap_#:", "es", None),
    (":symbol_geldautomat:", "de", "\U0001f3e7"),
    (":symbol_geldautomat“:", "de", None),
    (":buchstabe_i_in_blauem_quadrat:", "de", "\u2139\ufe0f"),
    (":日文的“这里”按钮:", "zh", "\U0001f201"),
    (":bandera_chile:", "es", "\U0001f1e8\U0001f1f1"),
    # NFKC folds full-width letters and the full-width low line, and composes o + U+0302.
    (":" + FULL_WIDTH_THUMBS_UP + ":", None, THUMBS),
    ("\uff1a" + "thumbs_up" + "\uff1a", None, None),  # full-width colons are no colons
    (":Côte_d’Ivoire:", None, "\U0001f1e8\U0001f1ee"),
    (":Co\u0302te_d’Ivoire:", None, "\U0001f1e8\U0001f1ee"),
    (":Côte_d'Ivoire:", None, None),
    # Not in colon form, or no name.
    ("thumbs_up", None, None),
    (":thumbs_up", None, None),
    ("thumbs_up:", None, None),
    ("::", None, None),
    (":", None, None),
    ("", None, None),
    (":::", None, None),
    ("::thumbs_up:", None, None),
    (":thumbs:up:", None, None),
    (": thumbs_up:", None, None),
    (":thumbs_up :", None, None),
    (" :thumbs_up:", None, None),
    (":thumbs up:", None, None),
    (":Thumbs_up:", None, None),
    (":\U0001f44d:", None, None),
    (":thumbs_up:\0", None, None),
]


@pytest.mark.parametrize("name, language, expected", NAME_CASES)
def test_get_emoji_by_name(name, language, expected):
    keywords = {} if language is None else {"language": language}
    assert _scan.get_emoji_by_name(name, **keywords) == expected


def test_get_emoji_by_name_language_comes_first():
    for name in ["thumbs_up", ":thumbs_up:", ""]:
        with pytest.raises(ValueError) as info:
            _scan.get_emoji_by_name(name, language="xx")
        assert str(info.value) == 'Unsupported language: "xx"'
    with pytest.raises(ValueError) as info:
        _scan.get_emoji_by_name(":dog:", language="EN\n")
    assert str(info.value) == 'Unsupported language: "EN\\n"'


@pytest.mark.parametrize(
    "args, keywords, kind, message, parameter",
    [
        ((None,), {}, TypeError, "'None' is not an instance of 'str'", "name"),
        ((":dog:",), {"language": None}, TypeError, "'None' is not an instance of 'str'", "language"),
        ((1,), {"language": 1}, TypeError, "'int' object is not an instance of 'str'", "name"),
        (("\ud800",), {}, UnicodeEncodeError, None, "name"),
    ],
)
def test_get_emoji_by_name_conversion_errors(args, keywords, kind, message, parameter):
    with pytest.raises(kind) as info:
        _scan.get_emoji_by_name(*args, **keywords)
    if message is not None:
        assert str(info.value) == message
    expect_notes(info.value, f"while processing '{parameter}'")


def test_get_emoji_by_name_binding():
    assert _scan.get_emoji_by_name(name=":dog:", language="alias") == "\U0001f436"
    with pytest.raises(TypeError) as info:
        _scan.get_emoji_by_name(":dog:", "en")
    assert str(info.value) == "get_emoji_by_name() takes 1 positional arguments but 2 were given"
    with pytest.raises(TypeError) as info:
        _scan.get_emoji_by_name(string=":dog:")
    assert str(info.value) == "get_emoji_by_name() got an unexpected keyword argument 'string'"


# (text, version): the exact match, then the name form with aliases first, then the first emoji found.
VERSION_CASES = [
    (THUMBS, 0.6),
    ("\U0001f44b\U0001f3fb", 1.0),
    ("\U0001f947", 3.0),
    ("\u263a", 0.6),  # unqualified
    ("\u263a\ufe0f", 0.6),
    ("1\ufe0f\u20e3", 0.6),
    ("\U0001f3fb", 1.0),  # a component
    (":thumbs_up:", 0.6),
    (":thumbsup:", 0.6),
    (":+1:", 0.6),
    (":dog:", 0.6),  # the alias wins: dog face (0.6), not the dog (0.7)
    (":beetle:", 0.6),  # the alias of the lady beetle (0.6), not the beetle (13.0)
    (":Co\u0302te_d’Ivoire:", 2.0),
    ("a few words \U0001f947 then \U0001f44d", 3.0),
    ("hi \U0001f44b\U0001f3fb", 1.0),  # the longest match counts
    ("key 1\ufe0f\u20e3", 0.6),
    ("\U0001faea", 17.0),
    (":dog2:", 0.7),
    (":thumbs_up: \U0001f947", 3.0),  # no name form: scanned
    (":nothing_here: \U0001f947", 3.0),
    (":\U0001f947:", 3.0),  # the colons hold no name; the scan finds the medal
    ("\U0001f947\U0001f44d", 3.0),
]


@pytest.mark.parametrize("text, expected", VERSION_CASES)
def test_version(text, expected):
    result = _scan.version(text)
    assert type(result) is float and result == expected


@pytest.mark.parametrize(
    "text",
    [
        "",
        "abc",
        "1",
        "#",
        "*",
        "12",
        "::",
        ":",
        ":::",
        ":xyz_abc:",
        " :thumbs_up:",
        ":thumbs_up: ",
        ":thumbs up:",
        ":Thumbs_up:",
        "\ufe0f",
        "\u200d",
        "\U0001f1e6",
        ":" + "a" * 10000 + ":",
    ],
)
def test_version_without_emoji(text):
    with pytest.raises(ValueError) as info:
        _scan.version(text)
    assert str(info.value) == "No emoji found in string"
    assert not hasattr(info.value, "__notes__")


def test_version_conversion_errors():
    with pytest.raises(TypeError) as info:
        _scan.version(None)
    assert str(info.value) == "'None' is not an instance of 'str'"
    expect_notes(info.value, "while processing 'string'")
    with pytest.raises(TypeError) as info:
        _scan.version(THUMBS, THUMBS)
    assert str(info.value) == "version() takes 1 positional arguments but 2 were given"
    assert _scan.version(string=THUMBS) == 0.6
