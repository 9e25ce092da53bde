/*
 * Holds each docstring as a raw string literal, so quotes, parentheses and backslashes reach
 * Python exactly as typed. The text begins right after the opening parenthesis, which makes the
 * summary its first line. The emoji stand in it as themselves, so Python reads them correctly only
 * if the compiler takes and stores the literals as UTF-8. A doctest compares printed text, so an
 * example's expected line has to match the result's repr, quotes included.
 */
#pragma once

// The docstrings of the public package's functions (emoji_scan), one per
// function of functions.hpp, which declares them as the users' docstrings.
// _scan shows none of them. Each names what the function does, its
// parameters with their defaults as the signature shows them, what it
// returns and raises, and examples that the tests run as doctests.

namespace scan::binding::user_docstrings {

// clang-format off
inline constexpr char kDemojize[] = R"doc(Replace each emoji in a text by its name.

Every emoji is replaced by its name in the chosen language, between the
delimiters; the text around the emoji is kept, except that variation
selectors (U+FE0E, U+FE0F) standing outside any emoji are dropped. An
emoji that has no name in the language stays as it is, without delimiters.

Parameters
----------
string : str
    The text.
language : str, default "en"
    The language of the names: one of LANGUAGES, or "alias" for the
    alternative English names (an emoji without one gets its English name).
delimiters : tuple[str, str], default (":", ":")
    The texts put before and after each name; either may be empty.

Returns
-------
str
    The text with each emoji replaced by its name.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
ValueError
    If the language is not supported, or delimiters is not a pair.
UnicodeEncodeError
    If a text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import demojize
>>> demojize("Good job 👍")
'Good job :thumbs_up:'
>>> demojize("Good job 👍", language="es", delimiters=("<", ">"))
'Good job <pulgar_hacia_arriba>'
)doc";

// An empty delimiter is an error here, though demojize accepts one. The last example compares with
// escapes because the selector U+FE0E cannot be seen in printed output. The raw literal keeps each
// escape as a backslash and its digits, and Python decodes them when the example runs.
inline constexpr char kEmojize[] = R"doc(Replace each emoji name written in a text by its emoji.

A name is recognised between the opening and the closing delimiter when
it is a name of the language, spelled as the language spells it: the
case counts, and the name is compared in its NFKC form. A name holds
letters, digits, "_" and a few other characters of names, but no space
and no colon. Names that are not found stay as written, delimiters and
all; the rest of the text is kept.

Parameters
----------
string : str
    The text.
language : str, default "en"
    The language of the names: one of LANGUAGES, or "alias" for the
    alternative English names as well as the English ones.
delimiters : tuple[str, str], default (":", ":")
    The texts before and after each name; neither may be empty.
variant : str or None, default None
    For an emoji that has both a text and an emoji presentation,
    "text_type" asks for the text one (the emoji followed by U+FE0E) and
    "emoji_type" for the emoji one (followed by U+FE0F); None gives each
    emoji as it is stored. Other emoji are not affected.

Returns
-------
str
    The text with each name found replaced by its emoji.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
ValueError
    If the language is not supported, the variant is none of its values,
    delimiters is not a pair, or a delimiter is empty.
UnicodeEncodeError
    If a text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import emojize
>>> emojize("Good job :thumbs_up:")
'Good job 👍'
>>> emojize("Bravo :pulgar_hacia_arriba:", language="es")
'Bravo 👍'
>>> emojize("<dog> and <cat>", delimiters=("<", ">"))
'🐕 and 🐈'
>>> emojize(":Aquarius:", variant="text_type") == "\u2652\ufe0e"
True
)doc";

// ReplaceEmoji::run treats an omitted replace and None alike, and tests for a callable before it
// tests for a str. It also checks the whole text for surrogates before a callable can run, so the
// UnicodeEncodeError for string comes before the first call. In the last example both matches are
// one code point long, hence the two 1s.
inline constexpr char kReplaceEmoji[] = R"doc(Replace each emoji in a text by a fixed text or by a function's result.

The emoji are those that emoji_list finds. The text around them is kept,
except that variation selectors (U+FE0E, U+FE0F) standing outside any
emoji are dropped.

Parameters
----------
string : str
    The text.
replace : str or callable or None, default None
    The text put in place of every emoji, or a function called once per
    emoji, in the order of the text, with the emoji as a str, which returns
    the str to put in its place; an exception it raises ends the call and
    passes through unchanged. None removes the emoji.

Returns
-------
str
    The text with each emoji replaced.

Raises
------
TypeError
    If an argument is missing or unexpected, string is not a str, replace
    is neither None, a str nor callable, or the function returns something
    other than a str.
UnicodeEncodeError
    If a text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import replace_emoji
>>> replace_emoji("Good job 👍!")
'Good job !'
>>> replace_emoji("Good job 👍!", "*")
'Good job *!'
>>> replace_emoji("I 👍 it 🐕", lambda emoji: f"[{len(emoji)}]")
'I [1] it [1]'
)doc";

// Positions count code points, not bytes, and match_end is exclusive. In the example the first
// thumb is at index 2 and ends at 3, although it takes four bytes in UTF-8. The second starts at 7
// and is a hand followed by a skin tone, two code points, so it ends at 9.
inline constexpr char kEmojiList[] = R"doc(List every emoji in a text, with its position.

Emoji are found from left to right, the longest sequence first (a
skin tone or a zero width joiner sequence is one emoji), and never
overlap.

Parameters
----------
string : str
    The text.

Returns
-------
list[dict]
    One dict per emoji, in the order of the text, with the keys "emoji"
    (the emoji, a str), "match_start" and "match_end" (its start and end
    index in string, so that string[match_start:match_end] is the emoji).

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import emoji_list
>>> emoji_list("I 👍 it 👍🏽")
[{'emoji': '👍', 'match_start': 2, 'match_end': 3}, {'emoji': '👍🏽', 'match_start': 7, 'match_end': 9}]
)doc";

// By this rule U+263A alone and U+263A followed by U+FE0F give two entries. In the example the
// third emoji repeats the first, so two remain and the thumb keeps its first place. emoji_count
// with unique is described through this list, so a change to the rule changes both.
inline constexpr char kDistinctEmojiList[] = R"doc(List the different emoji of a text, each once.

Two emoji are the same when their texts are: a form without its
variation selector U+FE0F is another emoji than the form with it.

Parameters
----------
string : str
    The text.

Returns
-------
list[str]
    The emoji in the order of their first occurrence.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import distinct_emoji_list
>>> distinct_emoji_list("👍 🐕 👍")
['👍', '🐕']
)doc";

// The formulas under Returns tie this function to the two lists, so the three must agree on what
// an emoji is and when two are the same. The example has three occurrences of two different emoji,
// which gives 3, and 2 with unique.
inline constexpr char kEmojiCount[] = R"doc(Count the emoji in a text.

Parameters
----------
string : str
    The text.
unique : bool, default False
    Count the different emoji (as distinct_emoji_list lists them) instead
    of every occurrence. True or False, or a numpy bool.

Returns
-------
int
    The number of emoji: len(emoji_list(string)), or with unique
    len(distinct_emoji_list(string)).

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import emoji_count
>>> emoji_count("👍 🐕 👍")
3
>>> emoji_count("👍 🐕 👍", unique=True)
2
)doc";

// Every qualification status counts, so the texts that give True here are those for which
// emoji_status describes an answer instead of a ValueError. The last example shows three ways to
// fail: a second emoji, a trailing space, and no emoji. The empty text is not one emoji either,
// though purely_emoji accepts it.
inline constexpr char kIsEmoji[] = R"doc(Tell whether a text is exactly one emoji.

The whole text must be one emoji sequence, of any qualification status
(see emoji_status), with nothing before or after it.

Parameters
----------
string : str
    The text.

Returns
-------
bool
    True if the text is one emoji.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import is_emoji
>>> is_emoji("👍")
True
>>> is_emoji("👍👍"), is_emoji("👍 "), is_emoji("a")
(False, False, False)
)doc";

// Order matters for the zero width joiner: after an emoji it may be left over, but a text that
// begins with one is not pure. Variation selectors have no such condition, so a text of selectors
// alone is pure. In the second example the space is the only thing that makes the answer False.
inline constexpr char kPurelyEmoji[] = R"doc(Tell whether a text holds nothing but emoji.

The text is cut from left to right into the longest emoji; it is pure
when nothing is left over but variation selectors (U+FE0E, U+FE0F) and,
after the first emoji, zero width joiners. The empty text is pure.

Parameters
----------
string : str
    The text.

Returns
-------
bool
    True if the text holds only emoji.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import purely_emoji
>>> purely_emoji("👍🐕")
True
>>> purely_emoji("👍 🐕")
False
)doc";

// A text without an emoji raises here, whereas get_emoji_by_name answers None for an unknown name.
// The second example finds an alias although there is no language to choose. The third gives 3.0,
// the version of the medal, because it stands before the thumb, whose own version is 0.6.
inline constexpr char kVersion[] = R"doc(Give the emoji version that introduced an emoji.

The text may be an emoji, an English name or an alias between colons,
such as ":thumbs_up:", or any text with an emoji in it, of which the
first counts.

Parameters
----------
string : str
    The emoji, its name, or a text with an emoji.

Returns
-------
float
    The emoji version, such as 0.6, 12.1 or 17.0.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
ValueError
    If the text holds no emoji and is no name of one.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import version
>>> version("👍")
0.6
>>> version(":thumbsup:")
0.6
>>> version("a 🥇 for 👍")
3.0
)doc";

// An unknown name gives None, while an unsupported language raises, whatever the name is. The same
// name appears twice in the examples because it is an alias only: the default language does not
// find it, "alias" does. The test for None is written out because the interactive prompt prints
// nothing for a bare None.
inline constexpr char kGetEmojiByName[] = R"doc(Give the emoji of a name.

The name is written between colons, such as ":thumbs_up:", and spelled
as the language spells it: the case counts, and the name is compared in
its NFKC form. A name of several emoji forms gives the fully-qualified
one.

Parameters
----------
name : str
    The name, with its colons.
language : str, default "en"
    The language of the name: one of LANGUAGES, or "alias" for the
    alternative English names as well as the English ones.

Returns
-------
str or None
    The emoji, or None if the text is no name in the language.

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
ValueError
    If the language is not supported.
UnicodeEncodeError
    If a text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import get_emoji_by_name
>>> get_emoji_by_name(":thumbs_up:")
'👍'
>>> get_emoji_by_name(":thumbsup:") is None
True
>>> get_emoji_by_name(":thumbsup:", language="alias")
'👍'
)doc";

// The first example takes one character in two forms: with U+FE0F it is fully qualified, without
// it unqualified. A skin tone alone is an emoji with a status of its own, so the second example
// gives an answer and no error. The four words are returned as strs, so a caller may compare with
// them and a changed spelling would break that.
inline constexpr char kEmojiStatus[] = R"doc(Give the qualification status of an emoji.

Unicode lists each emoji in up to three forms that differ in their
variation selectors U+FE0F: the fully-qualified one, and the
minimally-qualified and unqualified ones that lack some or all of them;
skin tones and a few other parts of sequences are components.

Parameters
----------
string : str
    The emoji: the whole text must be one (see is_emoji).

Returns
-------
str
    "component", "fully_qualified", "minimally_qualified" or
    "unqualified".

Raises
------
TypeError
    If an argument is missing, unexpected or not of its type.
ValueError
    If the text is not exactly one emoji.
UnicodeEncodeError
    If the text holds a lone surrogate.

Examples
--------
>>> from emoji_scan import emoji_status
>>> emoji_status("\u263a\ufe0f"), emoji_status("\u263a")
('fully_qualified', 'unqualified')
>>> emoji_status("🏽")
'component'
)doc";
// clang-format on

}  // namespace scan::binding::user_docstrings
