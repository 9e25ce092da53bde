"""emojize: names between delimiters into emoji, where candidates start and end, variants, errors."""

import sys

import pytest

import _scan
from support import UNSUPPORTED_LANGUAGES, expect_notes

THUMBS = "\U0001f44d"
DOG = "\U0001f415"
DOG_FACE = "\U0001f436"
COTE_D_IVOIRE = "\U0001f1e8\U0001f1ee"

# (text, keyword arguments, expected)
CASES = [
    # Nothing to convert.
    ("", {}, ""),
    ("no delimiter here", {}, "no delimiter here"),
    (":", {}, ":"),
    ("::", {}, "::"),
    (":::", {}, ":::"),
    (":thumbs_up", {}, ":thumbs_up"),
    ("thumbs_up:", {}, "thumbs_up:"),
    (":thumbs up:", {}, ":thumbs up:"),
    (":Thumbs_up:", {}, ":Thumbs_up:"),
    (":thumbs_up :", {}, ":thumbs_up :"),
    (":xyz:", {}, ":xyz:"),
    # Names found.
    ("I :red_heart: you", {}, "I \u2764\ufe0f you"),
    (":thumbs_up:", {}, THUMBS),
    (":dog:\0:dog:", {}, DOG + "\0" + DOG),
    (THUMBS + ":dog:" + THUMBS, {}, THUMBS + DOG + THUMBS),
    (":keycap_#:", {}, "#\ufe0f\u20e3"),
    (":A_button_(blood_type):", {}, "\U0001f170\ufe0f"),
    # Where the next attempt starts: one character after a failed opening delimiter.
    ("::thumbs_up:", {}, ":" + THUMBS),
    (":xyz:dog:", {}, ":xyz" + DOG),
    (":dog::dog:", {}, DOG + DOG),
    (":dog:cat:", {}, DOG + "cat:"),
    (":dog:dog:", {}, DOG + "dog:"),
    (": :dog:", {}, ": " + DOG),
    (":" + "a" * 1000 + ":dog:", {}, ":" + "a" * 1000 + DOG),
    ("{a{thumbs_up}", {"delimiters": ("{", "}")}, "{a" + THUMBS),
    ("{thumbs_up}", {"delimiters": ("{", "}")}, THUMBS),
    (":thumbs_up:", {"delimiters": ("{", "}")}, ":thumbs_up:"),
    ("<<<dog>>", {"delimiters": ("<<", ">>")}, "<" + DOG),
    ("<<dog>>>", {"delimiters": ("<<", ">>")}, DOG + ">"),
    ("<<dog>", {"delimiters": ("<<", ">>")}, "<<dog>"),
    # Delimiters made of name characters; the closing one is tested before the
    # character class, but never at the first character of the name.
    ("adogb", {"delimiters": ("a", "b")}, DOG),
    ("aadogb", {"delimiters": ("a", "b")}, "a" + DOG),
    ("a" * 5000 + "dogb", {"delimiters": ("a", "b")}, "a" * 4999 + DOG),
    ("(dog)(thumbs_up)", {"delimiters": ("(", ")")}, DOG + THUMBS),
    ("((((dog)", {"delimiters": ("(", ")")}, "(((" + DOG),
    (":dog_face", {"delimiters": (":", "_face")}, DOG),
    (":dog_facedog", {"delimiters": (":", "dog")}, DOG_FACE),
    ("\u00e9dog\u00e9", {"delimiters": ("\u00e9", "\u00e9")}, DOG),
    ("\U0001f600dog\U0001f600", {"delimiters": ("\U0001f600", "\U0001f600")}, DOG),
    ("dog", {"delimiters": ("dog", "dog")}, "dog"),
    # Languages and aliases.
    (":dog:", {"language": "alias"}, DOG_FACE),
    (":dog2:", {"language": "alias"}, DOG),
    (":dog:", {"language": "en"}, DOG),
    (":+1:", {"language": "alias"}, THUMBS),
    (":+1:", {}, ":+1:"),
    (":thumbsup:", {}, ":thumbsup:"),
    (":thumbs_up:", {"language": "alias"}, THUMBS),
    (":beetle:", {}, "\U0001fab2"),
    (":beetle:", {"language": "alias"}, "\U0001f41e"),
    (":イヌ:", {"language": "ja"}, DOG),
    (":собака:", {"language": "ru"}, DOG),
    (":medalla_de_oro:", {"language": "es"}, "\U0001f947"),
    (":1st_place_medal:", {"language": "es"}, ":1st_place_medal:"),
    (":medalla_de_oro:", {}, ":medalla_de_oro:"),
    (":keycap_0:", {"language": "id"}, "0\ufe0f\u20e3"),
    (":keycap_#:", {"language": "id"}, "#\ufe0f\u20e3"),
    (":keycap_*:", {"language": "id"}, "*\ufe0f\u20e3"),
    (":keycap_10:", {"language": "id"}, "\U0001f51f"),
    (":symbol_geldautomat:", {"language": "de"}, "\U0001f3e7"),
    (":symbol_geldautomat“:", {"language": "de"}, ":symbol_geldautomat“:"),
    (":日文的“这里”按钮:", {"language": "zh"}, "\U0001f201"),
    (":ii_группа_крови:", {"language": "ru"}, "\U0001f170\ufe0f"),
    (":II_группа_крови:", {"language": "ru"}, ":II_группа_крови:"),
    # Normalisation of the name, and the characters a name may hold.
    (":Côte_d’Ivoire:", {}, COTE_D_IVOIRE),
    (":Co\u0302te_d’Ivoire:", {}, COTE_D_IVOIRE),
    (":Côte_d'Ivoire:", {}, ":Côte_d'Ivoire:"),
    (":São_Tomé_&_Príncipe:", {}, "\U0001f1f8\U0001f1f9"),
    (":Sa\u0303o_Tome\u0301_&_Pri\u0301ncipe:", {}, "\U0001f1f8\U0001f1f9"),
    # Full-width letters are letters and fold to ASCII; the full-width low line is no name character.
    (":\uff44\uff4f\uff47:", {}, DOG),
    (
        ":\uff54\uff48\uff55\uff4d\uff42\uff53\uff3f\uff55\uff50:",
        {},
        ":\uff54\uff48\uff55\uff4d\uff42\uff53\uff3f\uff55\uff50:",
    ),
    # A candidate far longer than any name, of letters or of combining marks.
    (":" + "\u0301" * 5000 + ":", {}, ":" + "\u0301" * 5000 + ":"),
    (":" + "a" * 5000 + ":", {}, ":" + "a" * 5000 + ":"),
    (":" * 5000, {}, ":" * 5000),
]


# Characters of Latin-1, of the 2-byte and of the 4-byte range that are no
# name character: around a case they give its text each form the interpreter
# keeps a str in, and change nothing else.
WIDENERS = {"latin1": "\xa0", "ucs2": "\u3000", "ucs4": "\U0001f600"}


@pytest.mark.parametrize("widener", WIDENERS.values(), ids=WIDENERS.keys())
def test_cases_in_every_str_form(widener):
    for text, keywords, expected in CASES:
        if widener in "".join(keywords.get("delimiters", ())):
            continue
        assert _scan.emojize(widener + text + widener, **keywords) == widener + expected + widener, ascii(text)


# A result is in the narrowest form that holds it, like every str the
# interpreter makes, even where only the replaced names or delimiters needed a
# wider one (str equality compares the forms first).
SCRIPT_A = "\U0001d49c"


@pytest.mark.parametrize(
    "text, keywords, expected",
    [
        (SCRIPT_A + "copyright" + SCRIPT_A, {"delimiters": (SCRIPT_A, SCRIPT_A)}, "\xa9\ufe0f"),
        (
            "x" + SCRIPT_A + "copyright" + SCRIPT_A + "y",
            {"delimiters": (SCRIPT_A, SCRIPT_A), "variant": "text_type"},
            "x\xa9\ufe0ey",
        ),
        (":значок_защиты_авторского_права:", {"language": "ru"}, "\xa9\ufe0f"),
        ("\xe9:copyright:\xe9", {}, "\xe9\xa9\ufe0f\xe9"),
        ("\xe9:dog:", {}, "\xe9" + DOG),
        ("\u3000" * 3 + SCRIPT_A + "dog" + SCRIPT_A, {"delimiters": (SCRIPT_A, SCRIPT_A)}, "\u3000" * 3 + DOG),
    ],
)
def test_result_takes_the_narrowest_form(text, keywords, expected):
    result = _scan.emojize(text, **keywords)
    assert result == expected
    assert sys.getsizeof(result) == sys.getsizeof(expected)


# Texts with many names, as dense as names can stand, and the same names far
# apart: both give each name's emoji, in the narrowest form. (The result is
# written while the names are found; where they stand far apart, it outgrows
# the room it is first given.)
@pytest.mark.parametrize(
    "piece, keywords, emitted",
    [
        (":dog:", {}, DOG),
        (":ox::xx:", {}, "\U0001f402:xx:"),
        (":Aquarius:", {"variant": "text_type"}, "\u2652\ufe0e"),
        ("\xe9:red_heart:", {}, "\xe9\u2764\ufe0f"),
        (SCRIPT_A + "copyright" + SCRIPT_A, {"delimiters": (SCRIPT_A, SCRIPT_A)}, "\xa9\ufe0f"),
        ("<dog>\u3000", {"language": "alias", "delimiters": ("<", ">")}, DOG_FACE + "\u3000"),
    ],
)
@pytest.mark.parametrize("count", [1, 100, 10_000])
@pytest.mark.parametrize("spacing", [0, 40])
def test_dense_and_sparse_names(piece, keywords, emitted, count, spacing):
    filler = " " * spacing
    result = _scan.emojize((piece + filler) * count, **keywords)
    expected = (emitted + filler) * count
    assert result == expected
    assert sys.getsizeof(result) == sys.getsizeof(expected)


@pytest.mark.parametrize("text, keywords, expected", CASES)
def test_emojize_cases(text, keywords, expected):
    assert _scan.emojize(text, **keywords) == expected


# (name, variant, expected): flagged records become the code point and exactly the requested selector.
VARIANT_CASES = [
    ("Aquarius", "text_type", "\u2652\ufe0e"),
    ("Aquarius", "emoji_type", "\u2652\ufe0f"),
    ("red_heart", "text_type", "\u2764\ufe0e"),
    ("red_heart", "emoji_type", "\u2764\ufe0f"),
    ("thumbs_up", "text_type", THUMBS + "\ufe0e"),
    ("thumbs_up", "emoji_type", THUMBS + "\ufe0f"),
    ("copyright", "text_type", "\u00a9\ufe0e"),
    ("A_button_(blood_type)", "text_type", "\U0001f170\ufe0e"),
    ("red_heart", None, "\u2764\ufe0f"),
    ("Aquarius", None, "\u2652"),
    # Unflagged records stay as stored whatever the variant.
    ("grinning_face", "text_type", "\U0001f600"),
    ("grinning_face", "emoji_type", "\U0001f600"),
    ("keycap_1", "text_type", "1\ufe0f\u20e3"),
    ("thumbs_up_medium_skin_tone", "text_type", THUMBS + "\U0001f3fd"),
    ("Chile", "emoji_type", "\U0001f1e8\U0001f1f1"),
]


@pytest.mark.parametrize("name, variant, expected", VARIANT_CASES)
def test_variants(name, variant, expected):
    assert _scan.emojize(f"a :{name}: b", variant=variant) == f"a {expected} b"
    if variant is None:
        assert _scan.emojize(f":{name}:") == expected


VARIANT_MESSAGE = "variant must be None, 'text_type' or 'emoji_type', not "


# (variant, how the message shows it)
@pytest.mark.parametrize(
    "variant, quoted",
    [
        ("TEXT_TYPE", '"TEXT_TYPE"'),
        ("text", '"text"'),
        ("", '""'),
        (" text_type", '" text_type"'),
        ("emoji_type\0", '"emoji_type\\0"'),
        ('say "hi"', '"say \\"hi\\""'),
        ("a\nb\tc\r\\", '"a\\nb\\tc\\r\\\\"'),
        ("e\u0301 \u00a0\u200b'", '"e\\u{301} \\u{a0}\\u{200b}\'"'),
    ],
)
def test_bad_variant_message(variant, quoted):
    with pytest.raises(ValueError) as info:
        _scan.emojize(":dog:", variant=variant)
    assert str(info.value) == VARIANT_MESSAGE + quoted
    assert not hasattr(info.value, "__notes__")


@pytest.mark.parametrize("language, quoted", UNSUPPORTED_LANGUAGES)
def test_unsupported_language(language, quoted):
    with pytest.raises(ValueError) as info:
        _scan.emojize("no names", language=language)
    assert str(info.value) == "Unsupported language: " + quoted
    expect_notes(info.value)


# (keyword arguments, message): the language is checked first, then the variant, then the
# delimiters, all before the text is looked at (here it is empty).
ORDER_CASES = [
    ({"language": "xx", "variant": "bad", "delimiters": ("", "")}, 'Unsupported language: "xx"'),
    ({"variant": "bad", "delimiters": ("", "")}, VARIANT_MESSAGE + '"bad"'),
    ({"delimiters": ("", ":")}, "delimiters must not be empty"),
    ({"delimiters": (":", "")}, "delimiters must not be empty"),
    ({"delimiters": ("", "")}, "delimiters must not be empty"),
    ({"variant": None, "delimiters": ("", "")}, "delimiters must not be empty"),
]


@pytest.mark.parametrize("keywords, message", ORDER_CASES)
@pytest.mark.parametrize("text", ["", ":dog:"])
def test_order_of_argument_errors(text, keywords, message):
    with pytest.raises(ValueError) as info:
        _scan.emojize(text, **keywords)
    assert str(info.value) == message
    assert not hasattr(info.value, "__notes__")


# (args, keyword arguments, exception, message, parameter of the note): every conversion runs,
# in parameter order, before any value is checked.
CONVERSION_CASES = [
    ((None,), {}, TypeError, "'None' is not an instance of 'str'", "string"),
    (
        (1,),
        {"language": 1, "delimiters": 1, "variant": 1},
        TypeError,
        "'int' object is not an instance of 'str'",
        "string",
    ),
    (("a",), {"language": None}, TypeError, "'None' is not an instance of 'str'", "language"),
    (("a",), {"language": 1, "delimiters": 1}, TypeError, "'int' object is not an instance of 'str'", "language"),
    (("a",), {"delimiters": None}, TypeError, "'None' is not an instance of 'tuple'", "delimiters"),
    (("a",), {"delimiters": [":", ":"]}, TypeError, "'list' object is not an instance of 'tuple'", "delimiters"),
    (("a",), {"delimiters": ":"}, TypeError, "'str' object is not an instance of 'tuple'", "delimiters"),
    (("a",), {"delimiters": (":",)}, ValueError, "expected tuple of length 2, but got tuple of length 1", "delimiters"),
    (
        ("a",),
        {"delimiters": (":", ":", ":")},
        ValueError,
        "expected tuple of length 2, but got tuple of length 3",
        "delimiters",
    ),
    (("a",), {"delimiters": ()}, ValueError, "expected tuple of length 2, but got tuple of length 0", "delimiters"),
    (("a",), {"delimiters": (":", None)}, TypeError, "'None' is not an instance of 'str'", "delimiters"),
    (("a",), {"delimiters": (b":", ":")}, TypeError, "'bytes' object is not an instance of 'str'", "delimiters"),
    (("a",), {"delimiters": 1, "variant": 1}, TypeError, "'int' object is not an instance of 'tuple'", "delimiters"),
    (("a",), {"variant": 1}, TypeError, "'int' object is not an instance of 'str'", "variant"),
    (("a",), {"variant": b"text_type"}, TypeError, "'bytes' object is not an instance of 'str'", "variant"),
    # A conversion failure wins over an unsupported language: conversions come first.
    (("a",), {"language": "xx", "variant": 1}, TypeError, "'int' object is not an instance of 'str'", "variant"),
    (
        ("a",),
        {"language": "xx", "delimiters": ("",)},
        ValueError,
        "expected tuple of length 2, but got tuple of length 1",
        "delimiters",
    ),
    (("\ud800",), {}, UnicodeEncodeError, None, "string"),
    # A lone surrogate anywhere in the text, of either wide form, and before any other failure.
    ((":dog:" * 1000 + "\udfff",), {}, UnicodeEncodeError, None, "string"),
    (("\U0001f600:dog:\ud800",), {}, UnicodeEncodeError, None, "string"),
    (("\ud800",), {"language": 1, "delimiters": ("", "")}, UnicodeEncodeError, None, "string"),
    (("a",), {"language": "\udfff"}, UnicodeEncodeError, None, "language"),
    (("a",), {"delimiters": (":", "\ud800")}, UnicodeEncodeError, None, "delimiters"),
    (("a",), {"variant": "\ud800"}, UnicodeEncodeError, None, "variant"),
]


@pytest.mark.parametrize("args, keywords, kind, message, parameter", CONVERSION_CASES)
def test_conversion_errors(args, keywords, kind, message, parameter):
    with pytest.raises(kind) as info:
        _scan.emojize(*args, **keywords)
    assert type(info.value) is kind
    if message is not None:
        assert str(info.value) == message
    expect_notes(info.value, f"while processing '{parameter}'")


@pytest.mark.parametrize(
    "args, keywords, message",
    [
        (("a", "en"), {}, "emojize() takes 1 positional arguments but 2 were given"),
        ((), {"language": "en"}, "emojize() missing 1 required positional argument: 'string'"),
        (("a",), {"string": "b"}, "emojize() got multiple values for argument 'string'"),
        (("a",), {"unique": True}, "emojize() got an unexpected keyword argument 'unique'"),
        (("a",), {"Variant": None}, "emojize() got an unexpected keyword argument 'Variant'"),
    ],
)
def test_binding_errors(args, keywords, message):
    with pytest.raises(TypeError) as info:
        _scan.emojize(*args, **keywords)
    assert str(info.value) == message


class Text(str):
    pass


class Pair(tuple):
    pass


def test_subclasses_are_their_values():
    assert (
        _scan.emojize(
            Text("<dog>"), language=Text("alias"), delimiters=Pair((Text("<"), Text(">"))), variant=Text("text_type")
        )
        == DOG_FACE
    )
    assert _scan.emojize(string=":dog:") == DOG


def test_result_is_a_new_str():
    text = "nothing to convert in this text"
    result = _scan.emojize(text)
    assert result == text and result is not text and type(result) is str
