"""Names out and back in over the whole database: demojize, emojize and get_emoji_by_name agree.

The records come from the published emoji test data (the test is skipped without it); every
name comes from the module itself, through demojize.
"""

from functools import lru_cache

import pytest

import _scan
from emoji_reference import emoji_sequences

PRIMARY_STATUSES = {"fully_qualified", "component"}


@lru_cache(maxsize=None)
def records():
    """(primary records, other records), each sorted."""
    primary, other = [], []
    for emoji in sorted(emoji_sequences()):
        (primary if _scan.emoji_status(emoji) in PRIMARY_STATUSES else other).append(emoji)
    assert len(primary) + len(other) == 5225
    assert len(primary) == 3953  # one per group
    return primary, other


@pytest.mark.parametrize("language", _scan.LANGUAGES)
def test_every_primary_record_comes_back_from_its_name(language):
    primary, _ = records()
    failed = []
    for emoji in primary:
        name = _scan.demojize(emoji, language=language)
        if name == emoji:
            continue  # the language has no name for it
        back = _scan.emojize(name, language=language)
        by_name = _scan.get_emoji_by_name(name, language=language)
        if not (back == by_name == emoji):
            failed.append((emoji, name, back, by_name))
    assert failed == []


def test_every_first_alias_comes_back_to_its_emoji():
    primary, _ = records()
    english_only = []
    failed = []
    for emoji in primary:
        name = _scan.demojize(emoji, language="alias")
        back = _scan.get_emoji_by_name(name, language="alias")
        if name == _scan.demojize(emoji):
            # No alias, so the English name is printed; where that name is also another
            # group's alias, the alias wins on the way back.
            if back != emoji:
                english_only.append(name)
                assert back is not None and _scan.get_emoji_by_name(name) == emoji
            continue
        if not (back == _scan.emojize(name, language="alias") == emoji):
            failed.append((emoji, name, back))
    assert failed == []
    assert ":beetle:" in english_only and len(english_only) <= 21


@pytest.mark.parametrize("language", _scan.LANGUAGES + ["alias"])
def test_get_emoji_by_name_agrees_with_emojize_on_every_printed_name(language):
    # Other records too: where a language names an unqualified form differently from its
    # primary record, neither function finds that name.
    primary, other = records()
    failed = []
    for emoji in primary + other:
        name = _scan.demojize(emoji, language=language)
        by_name = _scan.get_emoji_by_name(name, language=language)
        converted = _scan.emojize(name, language=language)
        if by_name is None:
            if converted != name:
                failed.append((emoji, name, None, converted))
        elif converted != by_name or _scan.demojize(by_name, language=language) != name:
            failed.append((emoji, name, by_name, converted))
    assert failed == []


@pytest.mark.parametrize("variant, selector", [("text_type", "\ufe0e"), ("emoji_type", "\ufe0f")])
def test_variants_over_every_primary_record(variant, selector):
    # A record takes a selector exactly when it is one code point, alone or with U+FE0F,
    # and that code point is stored bare as well or is stored only bare (default emoji style).
    primary, other = records()
    bare_forms = {e for e in other if len(e) == 1}
    changed = 0
    for emoji in primary:
        name = _scan.demojize(emoji)
        result = _scan.emojize(name, variant=variant)
        if result != emoji:
            base = emoji.removesuffix("\ufe0f")
            assert len(base) == 1 and result == base + selector, (emoji, name, result)
            assert emoji == base or base in bare_forms
            changed += 1
    # 359 flagged code points; with emoji_type the stored U+FE0F forms come out unchanged.
    assert changed == (359 if variant == "text_type" else 152)


def test_emojize_of_a_whole_demojized_text():
    primary, other = records()
    text = " ".join(primary)
    assert _scan.emojize(_scan.demojize(text)) == text
    assert _scan.emojize(_scan.demojize(text, delimiters=("<<", ">>")), delimiters=("<<", ">>")) == text
