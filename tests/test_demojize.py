"""demojize: emoji into names, languages, delimiters and stray selectors."""

import re

import pytest

import _scan
from emoji_reference import emoji_sequences
from support import UNSUPPORTED_LANGUAGES, expect_notes

THUMBS = "\U0001f44d"

# (text, keyword arguments, expected)
CASES = [
    ("", {}, ""),
    ("plain text, 123 # *", {}, "plain text, 123 # *"),
    ("I \u2764\ufe0f you", {}, "I :red_heart: you"),
    ("I \u2764 you", {}, "I :red_heart: you"),
    (THUMBS, {}, ":thumbs_up:"),
    (THUMBS, {"language": "alias"}, ":thumbsup:"),
    (THUMBS, {"language": "es"}, ":pulgar_hacia_arriba:"),
    ("\U0001fab2", {"language": "alias"}, ":beetle:"),
    (THUMBS, {"delimiters": ("<", ">")}, "<thumbs_up>"),
    (THUMBS, {"delimiters": ("", "")}, "thumbs_up"),
    (THUMBS, {"delimiters": ("{{", "}}")}, "{{thumbs_up}}"),
    (THUMBS, {"delimiters": (":", "")}, ":thumbs_up"),
    (THUMBS, {"delimiters": ("\ufe0f", "\ufe0e")}, "\ufe0fthumbs_up\ufe0e"),
    (THUMBS + THUMBS, {}, ":thumbs_up::thumbs_up:"),
    ("\U0001f468\u200d\U0001f469\u200d\U0001f466", {}, ":family_man_woman_boy:"),
    ("\U0001f44d\U0001f3fd", {}, ":thumbs_up_medium_skin_tone:"),
    ("#\ufe0f\u20e3", {}, ":keycap_#:"),
    ("#\ufe0f", {}, "#"),
    ("\u2764\ufe0e", {}, ":red_heart:"),
    ("\ufe0f\ufe0e\ufe0f", {}, ""),
    ("a\ufe0fb\ufe0ec", {}, "abc"),
    ("\u231a\ufe0f", {}, ":watch:"),
    ("\U0001f170\ufe0f", {"language": "ru"}, ":ii_группа_крови:"),
    ("\U0001f170", {"language": "ru"}, ":II_группа_крови:"),
    ("\u00e9\0\U0001f600\0", {}, "\u00e9\0:grinning_face:\0"),
]


@pytest.mark.parametrize("text, keywords, expected", CASES)
def test_demojize_cases(text, keywords, expected):
    assert _scan.demojize(text, **keywords) == expected


# The rows of the name tables that every build must reproduce: emoji and their
# names in es, de, ja and zh, then English and the first alias.
ROWS = [
    (
        ["\U0001f947"],
        ":medalla_de_oro:",
        ":goldmedaille:",
        ":金メダル:",
        ":金牌:",
        ":1st_place_medal:",
        ":1st_place_medal:",
    ),
    (
        ["\U0001f1e8\U0001f1f1"],
        ":bandera_chile:",
        ":flagge_chile:",
        ":旗_チリ:",
        ":智利:",
        ":Chile:",
        ":flag_for_Chile:",
    ),
    (["\U0001f415"], ":perro:", ":hund:", ":イヌ:", ":狗:", ":dog:", ":dog2:"),
    (["\U0001f436"], ":cara_de_perro:", ":hundegesicht:", ":イヌの顔:", ":狗脸:", ":dog_face:", ":dog:"),
    (["#\ufe0f\u20e3", "#\u20e3"], ":teclas_#:", ":taste_#:", ":囲み数字_#:", ":按键_#:", ":keycap_#:", ":hash:"),
    (["\u2764\ufe0f", "\u2764"], ":corazón_rojo:", ":rotes_herz:", ":赤いハート:", ":红心:", ":red_heart:", ":heart:"),
    ([THUMBS], ":pulgar_hacia_arriba:", ":daumen_hoch:", ":サムズアップ:", ":拇指向上:", ":thumbs_up:", ":thumbsup:"),
    (
        ["\U0001f170\ufe0f", "\U0001f170"],
        ":grupo_sanguíneo_a:",
        ":großbuchstabe_a_in_rotem_quadrat:",
        ":血液型a型:",
        ":A型血:",
        ":A_button_(blood_type):",
        ":a:",
    ),
]
ROW_LANGUAGES = ["es", "de", "ja", "zh", "en", "alias"]


@pytest.mark.parametrize("row", ROWS, ids=lambda row: ascii(row[0][0]))
def test_name_table_rows(row):
    forms, names = row[0], row[1:]
    for form in forms:
        for language, name in zip(ROW_LANGUAGES, names):
            assert _scan.demojize("<" + form + ">", language=language) == "<" + name + ">", (ascii(form), language)
            assert _scan.demojize(form, language=language, delimiters=("[", "]")) == "[" + name[1:-1] + "]"


@pytest.mark.parametrize("language", _scan.LANGUAGES + ["alias"])
def test_every_language_names_every_row(language):
    text = "a" + THUMBS + " \U0001f1e8\U0001f1f1\u2764\ufe0fz"
    colons = _scan.demojize(text, language=language)
    names = re.fullmatch(r"a:([^: ]+): :([^: ]+)::([^: ]+):z", colons)
    assert names, colons
    thumbs, chile, heart = names.groups()
    assert (
        _scan.demojize(text, language=language, delimiters=("\x01", "\x02"))
        == f"a\x01{thumbs}\x02 \x01{chile}\x02\x01{heart}\x02z"
    )


@pytest.mark.parametrize(
    "symbol, forms",
    [
        ("0", ["0\ufe0f\u20e3", "0\u20e3"]),
        ("7", ["7\ufe0f\u20e3", "7\u20e3"]),
        ("#", ["#\ufe0f\u20e3", "#\u20e3"]),
        ("*", ["*\ufe0f\u20e3", "*\u20e3"]),
        ("10", ["\U0001f51f"]),
    ],
)
def test_indonesian_keycap_names(symbol, forms):
    # The keycaps #, * and 10 are named like the digit keycaps.
    for form in forms:
        assert (
            _scan.demojize("x" + form + THUMBS, language="id", delimiters=("<", ">"))
            == f"x<keycap_{symbol}><jempol_ke_atas>"
        )


def test_every_record_has_a_name_in_every_language():
    unnamed = [
        (language, emoji)
        for language in _scan.LANGUAGES + ["alias"]
        for emoji in sorted(emoji_sequences())
        if _scan.demojize(emoji, language=language) == emoji
    ]
    assert unnamed == []


# A character of each form wider than ASCII that begins no emoji: after it, every name of a
# text is written in that form or a wider one.
WIDER_FORM_CHARS = {"latin1": "\u00e9", "bmp": "\u4e00", "astral": "\U0001d49c"}


@pytest.mark.parametrize("language", _scan.LANGUAGES + ["alias"])
@pytest.mark.parametrize("form", sorted(WIDER_FORM_CHARS))
def test_every_name_is_the_same_in_every_wider_form(language, form):
    # Each record alone gives its name in the narrowest form that holds it; after a wider
    # character the same names are written into that form, with the stored colons and with
    # delimiters of that form around them.
    wide = WIDER_FORM_CHARS[form]
    emoji = sorted(emoji_sequences())
    alone = [_scan.demojize(e, language=language) for e in emoji]
    text = wide + " ".join(emoji)
    assert _scan.demojize(text, language=language) == wide + " ".join(alone)
    between = _scan.demojize(text, language=language, delimiters=(wide, wide + wide))
    assert between == wide + " ".join(wide + name[1:-1] + wide + wide for name in alone)


def test_german_names_hold_no_quotation_marks():
    # German quotes with „…“; the names drop both marks. Chinese keeps its paired “…”.
    names = [_scan.demojize(emoji, language="de") for emoji in sorted(emoji_sequences())]
    quoted = [name for name in names if any(mark in name for mark in "\u201e\u201c\u201d")]
    assert quoted == []
    assert (
        _scan.demojize("\U0001f3e7 \u2139\ufe0f", language="de")
        == ":symbol_geldautomat: :buchstabe_i_in_blauem_quadrat:"
    )
    assert _scan.demojize("\U0001f201", language="de") == ":schriftzeichen_koko:"
    assert _scan.demojize("\U0001f201", language="zh") == ":日文的“这里”按钮:"


@pytest.mark.parametrize("code, quoted", UNSUPPORTED_LANGUAGES)
def test_unsupported_language(code, quoted):
    for text in ["", "no emoji", THUMBS]:
        with pytest.raises(ValueError) as caught:
            _scan.demojize(text, language=code)
        assert str(caught.value) == "Unsupported language: " + quoted
        expect_notes(caught.value)


@pytest.mark.parametrize(
    "delimiters, error, message",
    [
        ([":", ":"], TypeError, "'list' object is not an instance of 'tuple'"),
        (None, TypeError, "'None' is not an instance of 'tuple'"),
        ((":",), ValueError, "expected tuple of length 2, but got tuple of length 1"),
        ((":", ":", ":"), ValueError, "expected tuple of length 2, but got tuple of length 3"),
        ((":", 1), TypeError, "'int' object is not an instance of 'str'"),
        ((b":", ":"), TypeError, "'bytes' object is not an instance of 'str'"),
    ],
)
def test_bad_delimiters_are_reported_before_a_bad_language(delimiters, error, message):
    with pytest.raises(error) as caught:
        _scan.demojize(THUMBS, language="xx", delimiters=delimiters)
    assert str(caught.value) == message
    expect_notes(caught.value, "while processing 'delimiters'")


@pytest.mark.parametrize(
    "arguments, keywords, parameter",
    [
        ((5,), {"language": "xx"}, "string"),
        ((None,), {}, "string"),
        (("x",), {"language": None}, "language"),
        (("x",), {"language": b"en", "delimiters": [":"]}, "language"),
    ],
)
def test_arguments_are_converted_in_order(arguments, keywords, parameter):
    with pytest.raises(TypeError) as caught:
        _scan.demojize(*arguments, **keywords)
    expect_notes(caught.value, f"while processing '{parameter}'")


def test_subclasses_and_keywords():
    class Text(str):
        pass

    class Pair(tuple):
        pass

    assert (
        _scan.demojize(string=Text(THUMBS), language=Text("es"), delimiters=Pair(("<", ">"))) == "<pulgar_hacia_arriba>"
    )


def test_language_is_keyword_only():
    with pytest.raises(TypeError) as caught:
        _scan.demojize(THUMBS, "es")
    assert str(caught.value) == "demojize() takes 1 positional arguments but 2 were given"


def test_long_text():
    text = ("word \u2764\ufe0f\ufe0e " * 3000) + THUMBS
    assert _scan.demojize(text) == ("word :red_heart: " * 3000) + ":thumbs_up:"
