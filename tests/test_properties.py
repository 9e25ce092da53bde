"""Laws that tie the text operations together, checked on generated texts.

The texts are drawn from pieces of emoji sequences and their neighbours, so that
unfinished sequences, stray joiners and selectors, odd keycaps and flags, tag runs
and names between colons all occur often. Every law is stated in terms of
emoji_list, whose own correctness is checked against the published data elsewhere.
"""

import pytest

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import HealthCheck, given, settings  # noqa: E402
from hypothesis import strategies as st  # noqa: E402

import _scan  # noqa: E402
from support import SELECTORS, emoji_spans, function, rewritten, without_selectors  # noqa: E402

ZWJ = "\u200d"

WHOLE_EMOJI = [
    "\U0001f600",
    "\U0001f44d",
    "\U0001f44d\U0001f3fd",
    "\u2764\ufe0f",
    "\u2764",
    "\u263a\ufe0f",
    "\u263a",
    "\u231a",
    "\U0001f1fa\U0001f1f8",
    "\U0001f1e8\U0001f1e6",
    "#\ufe0f\u20e3",
    "#\u20e3",
    "1\ufe0f\u20e3",
    "*\u20e3",
    "\U0001f468\u200d\U0001f469\u200d\U0001f467",
    "\U0001f3f3\ufe0f\u200d\U0001f308",
    "\U0001f3f3\u200d\U0001f308",
    "\U0001f441\ufe0f\u200d\U0001f5e8\ufe0f",
    "\U0001f441\u200d\U0001f5e8",
    "\U0001f3f4\U000e0067\U000e0062\U000e0073\U000e0063\U000e0074\U000e007f",
    "\U0001f9d1\u200d\U0001f91d\u200d\U0001f9d1",
    "\U0001f3fb",
    "\U0001f9b0",
    "\U0001f415",
    "\U0001f436",
    "\U0001f947",
    "\u2652",
    "\U0001fab2",
]

# Emoji bases and pieces of sequences: joiner, selectors, skin tones, regional
# indicators, keycap parts.
EMOJI_PIECES = [
    "\U0001f468",
    "\U0001f469",
    "\U0001f467",
    "\U0001f466",
    "\U0001f9d1",
    "\U0001f91d",
    "\U0001f3f3",
    "\U0001f3f4",
    "\U0001f308",
    "\U0001f525",
    "\u2640",
    "\u2642",
    "\U0001f170",
    "\u2764",
    "\u263a",
    ZWJ,
    "\ufe0e",
    "\ufe0f",
    "\U0001f3fb",
    "\U0001f3fc",
    "\U0001f3fd",
    "\U0001f3fe",
    "\U0001f3ff",
    "\U0001f1fa",
    "\U0001f1f8",
    "\U0001f1e6",
    "\U0001f1e8",
    "\U0001f1ec",
    "\U0001f1e7",
    "#",
    "*",
    "0",
    "1",
    "7",
    "9",
    "\u20e3",
]
# Plain text (colons, letters, digits, spaces, combining marks, other scripts) and
# names between colons, found and not.
PLAIN = [
    ":",
    "::",
    "a",
    "b",
    "x",
    "Z",
    "_",
    " ",
    "\u0301",
    "\u0302",
    "\u00e9",
    "\u4e2d",
    "\0",
    ":dog:",
    ":thumbs_up:",
    ":red_heart:",
    ":thumbsup:",
    ":xyz:",
    ":keycap_1:",
]

tag_character = st.integers(0xE0020, 0xE007F).map(chr)
whole_emoji = st.sampled_from(WHOLE_EMOJI)
texts = st.lists(st.one_of(st.sampled_from(EMOJI_PIECES + PLAIN), whole_emoji, tag_character), max_size=24).map("".join)
# Whole emoji with joiners and selectors between them, and some with pieces too: texts
# that are pure, or nearly so.
pure_texts = st.lists(st.one_of(whole_emoji, st.sampled_from([ZWJ, *SELECTORS])), max_size=8).map("".join)
emoji_texts = st.lists(st.one_of(st.sampled_from(EMOJI_PIECES), whole_emoji), max_size=12).map("".join)

# Deterministic: the same examples on every run and no example database on disk.
law = settings(
    derandomize=True, database=None, deadline=None, max_examples=200, suppress_health_check=[HealthCheck.too_slow]
)


def matches(s):
    return [(m["match_start"], m["match_end"], m["emoji"]) for m in _scan.emoji_list(s)]


def gaps(s):
    """The stretches of s before, between and after its matches (one more than there are matches)."""
    stretches, last = [], 0
    for start, end in emoji_spans(s):
        stretches.append(s[last:start])
        last = end
    stretches.append(s[last:])
    return stretches


@law
@given(texts)
def test_matches_are_ordered_disjoint_slices_of_whole_emoji(s):
    previous_end = 0
    for start, end, emoji in matches(s):
        assert previous_end <= start < end <= len(s)
        assert s[start:end] == emoji
        assert _scan.is_emoji(emoji)
        assert _scan.emoji_status(emoji) in {"component", "fully_qualified", "minimally_qualified", "unqualified"}
        previous_end = end


@law
@given(texts)
def test_counts_agree_with_the_lists(s):
    found = [emoji for _, _, emoji in matches(s)]
    distinct = list(dict.fromkeys(found))
    assert _scan.emoji_count(s) == len(found)
    assert _scan.emoji_count(s, unique=True) == len(distinct)
    assert _scan.distinct_emoji_list(s) == distinct


@law
@given(texts)
def test_replace_keeps_the_text_between_matches_without_stray_selectors(s):
    replace_emoji = function("replace_emoji")
    found = [emoji for _, _, emoji in matches(s)]
    seen = []

    def identity(emoji):
        seen.append(emoji)
        return emoji

    assert replace_emoji(s, identity) == rewritten(s, lambda emoji: emoji)
    assert seen == found
    assert replace_emoji(s) == "".join(without_selectors(g) for g in gaps(s)) == rewritten(s, lambda emoji: "")
    assert replace_emoji(s, "\ufe0f") == rewritten(s, lambda emoji: "\ufe0f")


@law
@given(st.one_of(texts, emoji_texts, pure_texts))
def test_purely_emoji_leaves_only_selectors_and_later_joiners(s):
    stretches = gaps(s)
    # Without any match the first stretch is the whole text.
    expected = all(set(g) <= {ZWJ, *SELECTORS} for g in stretches) and ZWJ not in stretches[0]
    assert _scan.purely_emoji(s) is expected
    if expected:
        # A pure text may keep joiners after its first emoji: deleting the emoji leaves them.
        assert set(function("replace_emoji")(s)) <= {ZWJ}


@law
@given(texts)
def test_version_of_a_text_is_that_of_its_first_emoji(s):
    version = function("version")
    encoded = s.encode()
    name_form = len(encoded) >= 3 and encoded[:1] == b":" and encoded[-1:] == b":"
    if name_form:
        named = function("get_emoji_by_name")(s, language="alias")
        if named is not None:
            assert version(s) == version(named)
            return
    found = matches(s)
    if _scan.is_emoji(s):
        assert [emoji for _, _, emoji in found] == [s]
    if found:
        assert version(s) == version(found[0][2])
    else:
        with pytest.raises(ValueError, match="^No emoji found in string$"):
            version(s)


LANGUAGE_CODES = [*_scan.LANGUAGES, "alias"]
DELIMITERS = [(":", ":"), ("", ""), ("<", ">"), ("\ufe0f", "\ufe0f"), ("__", ":")]


@law
@given(texts, st.sampled_from(LANGUAGE_CODES), st.sampled_from(DELIMITERS))
def test_demojize_names_each_match_and_strips_the_rest(s, language, delimiters):
    demojize = function("demojize")
    expected = rewritten(s, lambda emoji: demojize(emoji, language=language, delimiters=delimiters))
    assert demojize(s, language=language, delimiters=delimiters) == expected


@law
@given(texts)
def test_demojize_leaves_no_emoji_but_those_the_stripped_stretches_make(s):
    demojize = function("demojize")
    for _, _, emoji in matches(s):
        assert _scan.emoji_list(demojize(emoji)) == []
    # Names are joined to their neighbours by colons, which belong to no emoji, so the
    # only emoji left are those that removing a stray selector assembles, like # U+FE0E U+20E3.
    left = [m["emoji"] for m in _scan.emoji_list(demojize(s))]
    assert left == [m["emoji"] for m in _scan.emoji_list(rewritten(s, lambda emoji: ":"))]
    if all(g == without_selectors(g) for g in gaps(s)):
        assert left == []


def fully_qualified(candidates):
    return [e for e in candidates if _scan.emoji_status(e) == "fully_qualified"]


@law
@given(st.lists(st.sampled_from([*fully_qualified(WHOLE_EMOJI), " ", "  "]), max_size=16).map("".join))
def test_emojize_undoes_demojize_on_fully_qualified_emoji_and_spaces(s):
    assert function("emojize")(function("demojize")(s)) == s


def test_emojize_undoes_demojize_for_every_fully_qualified_sequence():
    from emoji_reference import emoji_sequences

    demojize, emojize = function("demojize"), function("emojize")
    sequences = sorted(fully_qualified(emoji_sequences()))
    assert len(sequences) > 3000
    text = " ".join(sequences) + "".join(sequences)
    assert emojize(demojize(text)) == text


@law
@given(texts)
def test_emojize_without_delimiters_changes_nothing(s):
    text = s.replace(":", "")
    assert function("emojize")(text) == text
