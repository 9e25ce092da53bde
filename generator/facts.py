"""What the published data is known to give: the counts and answers that the checks assert.

They change only with the data. A check that fails names the fact it holds
against, and the generated files are not written.
"""

from .code_points import HAIR_COMPONENTS, KEYCAP_BASES, KEYCAP_MARK, REGIONAL_INDICATORS, SKIN_TONES, VS16, ZWJ

# The emoji table ---------------------------------------------------------------

RECORDS = 5225
GROUPS = 3953
# Records per group: groups.
GROUP_SHAPES = {1: 2773, 2: 1134, 4: 46}
VERSIONS = (
    "0.6",
    "0.7",
    "1.0",
    "2.0",
    "3.0",
    "4.0",
    "5.0",
    "11.0",
    "12.0",
    "12.1",
    "13.0",
    "13.1",
    "14.0",
    "15.0",
    "15.1",
    "16.0",
    "17.0",
)
# The records by version and status: component, fully, minimally, unqualified.
RECORDS_BY_VERSION_AND_STATUS = {
    "0.6": (0, 719, 0, 74),
    "0.7": (0, 139, 0, 115),
    "1.0": (5, 485, 0, 22),
    "2.0": (0, 286, 7, 4),
    "3.0": (0, 157, 0, 0),
    "4.0": (0, 598, 412, 20),
    "5.0": (0, 239, 100, 0),
    "11.0": (4, 157, 25, 2),
    "12.0": (0, 230, 36, 0),
    "12.1": (0, 168, 18, 0),
    "13.0": (0, 117, 26, 3),
    "13.1": (0, 217, 203, 2),
    "14.0": (0, 112, 0, 0),
    "15.0": (0, 31, 0, 0),
    "15.1": (0, 118, 182, 1),
    "16.0": (0, 8, 0, 0),
    "17.0": (0, 163, 20, 0),
}
# EmojiId, code points, status, version, English name.
TELLING_ROWS = (
    (0, (0x1F947,), 2, "3.0", ":1st_place_medal:"),
    (5, (0x1F170, VS16), 2, "0.6", ":A_button_(blood_type):"),
    (6, (0x1F170,), 4, "0.6", ":A_button_(blood_type):"),
    (728, (0x1F468, ZWJ, 0x2764, VS16, ZWJ, 0x1F468), 2, "2.0", ":couple_with_heart_man_man:"),
    (729, (0x1F468, ZWJ, 0x2764, ZWJ, 0x1F468), 3, "2.0", ":couple_with_heart_man_man:"),
    (1116, (0x1F441, VS16, ZWJ, 0x1F5E8, VS16), 2, "2.0", ":eye_in_speech_bubble:"),
    (1117, (0x1F441, ZWJ, 0x1F5E8, VS16), 4, "2.0", ":eye_in_speech_bubble:"),
    (1118, (0x1F441, VS16, ZWJ, 0x1F5E8), 3, "2.0", ":eye_in_speech_bubble:"),
    (1119, (0x1F441, ZWJ, 0x1F5E8), 4, "2.0", ":eye_in_speech_bubble:"),
    (1543, (0x23, VS16, KEYCAP_MARK), 2, "0.6", ":keycap_#:"),
    (1544, (0x23, KEYCAP_MARK), 4, "0.6", ":keycap_#:"),
    (1843, (0x1F3FB,), 1, "1.0", ":light_skin_tone:"),
    (3902, (0x263A, VS16), 2, "0.6", ":smiling_face:"),
    (3903, (0x263A,), 4, "0.6", ":smiling_face:"),
    (5224, (0x1F1E6, 0x1F1FD), 2, "2.0", ":Åland_Islands:"),
)
# The component records: code points and version.
COMPONENTS = [((c,), "1.0") for c in SKIN_TONES] + [((c,), "11.0") for c in HAIR_COMPONENTS]
# Every record that begins with an ASCII character is a keycap, with and without U+FE0F.
ASCII_FIRST_RECORDS = sorted(
    [(ord(b), VS16, KEYCAP_MARK) for b in KEYCAP_BASES] + [(ord(b), KEYCAP_MARK) for b in KEYCAP_BASES]
)
MOST_CODE_POINTS = 10
MOST_BYTES = 35
LONGEST_ENGLISH_NAME_BYTES = 78
# The emoji texts lie back to back at the start of the pool, up to this byte.
EMOJI_TEXTS_END = 63737

# The code-point trie -------------------------------------------------------------

TRIE_NODES = 6138
TRIE_EDGES = 6137
TERMINALS_WITH_CHILDREN = 1526
NON_TERMINAL_NODES = 913
ROOT_EDGES = 1438
MOST_EDGES_BELOW_ROOT = 30
TRIE_DEPTH = 10
# The children of the root at which no record ends.
NON_TERMINAL_ROOT_CHILDREN = sorted([ord(c) for c in KEYCAP_BASES] + list(REGIONAL_INDICATORS))

# The first code points ----------------------------------------------------------

# In a str whose characters all lie below U+0100 an emoji can start only at
# these two; the keycaps need U+20E3 and the other forms U+FE0F.
LATIN1_FIRST_CODE_POINTS = [0xA9, 0xAE]
MOST_BMP_START_RANGES = 6
SUPPLEMENTARY_START_RANGES = 1

# The variation flags --------------------------------------------------------------

CODE_POINTS_WITH_VARIATION_SEQUENCES = 371
FLAGGED_RECORDS = 566
FLAGGED_STORED_TWICE = 207
FLAGGED_STORED_ONCE = 152
# Code points held twice (with U+FE0F and alone) and once (alone), as examples.
EXAMPLES_STORED_TWICE = (0x00A9, 0x2764, 0x263A, 0x1F170)
EXAMPLES_STORED_ONCE = (0x2652, 0x231A, 0x1F21A, 0x1F44D, 0x1F47D, 0x1F691)
EXAMPLES_NOT_FLAGGED = ((0x31, VS16, KEYCAP_MARK), (0x1F600,), (0x1F947,), *((c,) for c in SKIN_TONES))

# The alias lists -----------------------------------------------------------------

# "alias entries (all records)" is the length of the alias name array: every
# record carries its own copy of its group's list. The distinct aliases are
# the alias keys of the name map.
ALIAS_COUNTS = {
    "distinct aliases": 2305,
    "alias entries (all records)": 2930,
    "records with aliases": 2480,
    "groups with aliases": 1887,
    "groups by alias count (0, 1, 2, 3+)": (2066, 1496, 365, 26),
    "aliases equal to another group's English name": 21,
    "flag_for aliases": 258,
    "unmatched gemoji entries": 0,
}
REGIONAL_FLAGS = 259
REGIONAL_FLAGS_WITH_FLAG_FOR = 258
REGIONAL_FLAGS_IN_EMOJI_4 = 258
# English name -> its alias list, exactly.
ALIAS_LISTS = {
    ":1st_place_medal:": [],
    ":Chile:": [":flag_for_Chile:", ":chile:"],
    ":dog:": [":dog2:"],
    ":dog_face:": [":dog:"],
    ":keycap_#:": [":hash:"],
    ":red_heart:": [":heart:"],
    ":thumbs_up:": [":thumbsup:", ":+1:"],
    ":A_button_(blood_type):": [":a:", ":a_button_blood_type:"],
    ":beetle:": [],
    ":lady_beetle:": [":beetle:"],
}
# English name -> the first alias of its list.
FIRST_ALIASES = {":Türkiye:": ":flag_for_Turkey:"}

# The localized names --------------------------------------------------------------

# Per language, the records named differently from their primary record.
DIFFERING_FROM_PRIMARY = {
    "es": 0,
    "ja": 0,
    "ko": 0,
    "pt": 0,
    "it": 0,
    "fr": 0,
    "de": 0,
    "fa": 0,
    "id": 0,
    "zh": 0,
    "ru": 1,
    "tr": 0,
    "ar": 0,
}
# Primary records without a short name, named after the digit keycaps: (language, English name).
NAMED_AFTER_DIGIT_KEYCAPS = {("id", ":keycap_#:"), ("id", ":keycap_*:"), ("id", ":keycap_10:")}
# English name -> {language: name} for every record of the group.
LOCALIZED_NAMES = {
    ":1st_place_medal:": {"es": ":medalla_de_oro:", "de": ":goldmedaille:", "ja": ":金メダル:", "zh": ":金牌:"},
    ":Chile:": {"es": ":bandera_chile:", "de": ":flagge_chile:", "ja": ":旗_チリ:", "zh": ":智利:"},
    ":dog:": {"es": ":perro:", "de": ":hund:", "ja": ":イヌ:", "zh": ":狗:", "ru": ":собака:"},
    ":dog_face:": {"es": ":cara_de_perro:", "de": ":hundegesicht:", "ja": ":イヌの顔:", "zh": ":狗脸:"},
    ":keycap_#:": {"es": ":teclas_#:", "de": ":taste_#:", "ja": ":囲み数字_#:", "zh": ":按键_#:", "id": ":keycap_#:"},
    ":keycap_*:": {"id": ":keycap_*:"},
    ":keycap_0:": {"id": ":keycap_0:"},
    ":keycap_10:": {"id": ":keycap_10:"},
    ":ATM_sign:": {"de": ":symbol_geldautomat:"},
    ":information:": {"de": ":buchstabe_i_in_blauem_quadrat:"},
    ":Japanese_here_button:": {"de": ":schriftzeichen_koko:", "zh": ":日文的“这里”按钮:"},
    ":red_heart:": {"es": ":corazón_rojo:", "de": ":rotes_herz:", "ja": ":赤いハート:", "zh": ":红心:"},
    ":thumbs_up:": {"es": ":pulgar_hacia_arriba:", "de": ":daumen_hoch:", "ja": ":サムズアップ:", "zh": ":拇指向上:"},
    ":A_button_(blood_type):": {
        "es": ":grupo_sanguíneo_a:",
        "de": ":großbuchstabe_a_in_rotem_quadrat:",
        "ja": ":血液型a型:",
        "zh": ":A型血:",
    },
}
# (code points, language) -> name of single records; they take precedence over the above.
LOCALIZED_RECORD_NAMES = {
    ((0x1F170, VS16), "ru"): ":ii_группа_крови:",
    ((0x1F170,), "ru"): ":II_группа_крови:",
}

# The names together -------------------------------------------------------------

# Bytes of the longest stored name of any language or alias, colons included.
LONGEST_STORED_NAME_BYTES = 162
# Code points of the longest stored name between its colons (an "es" name).
LONGEST_NAME_CODE_POINTS = 100
# The English and alias targets of one name map key, by English name.
DOG_TARGETS = (":dog:", ":dog_face:")

# The character data -------------------------------------------------------------

# Code points of the longest full canonical decomposition (U+1F82 and 35 others).
LONGEST_CANONICAL_DECOMPOSITION = 4
# Unicode 16.0 added compositions (Kirat Rai, Tulu-Tigalari, ...); 17.0 keeps them.
LEAST_CANONICAL_COMPOSITIONS = 941
GENERAL_CATEGORIES_OF = {0x41: "Lu", 0x10FFFF: "Cn", 0x9FFF: "Lo"}
COMBINING_CLASSES_OF = {0x301: 230}
ALPHABETIC = (0x41,)
NOT_ALPHABETIC = (0x30,)
GRAPHEME_EXTEND = (0x301, 0x200C)
# The character record of U+0301: category, combining class, the flags it carries.
RECORD_OF_U0301 = ("Mn", 230, ("grapheme_extend", "name_char", "printable", "composition_second"))
# Lines of NormalizationTest.txt with test data: more than this.
NORMALIZATION_TEST_LINES_ABOVE = 19000
