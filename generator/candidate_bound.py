"""The longest candidate name that emojize needs to look up.

emojize looks up the text between two delimiters after NFKC. NFKC never
removes a code point: every decomposition mapping is at least one code point
long, and reordering keeps the count. What shrinks a text is canonical
composition, and a composite absorbs exactly the code points of its full
canonical decomposition (a starter that has already absorbed k code points and
then absorbs one more becomes the composite whose full decomposition has
k + 1). So NFKC turns a text of n code points into at least n / D code
points, where D is the longest full canonical decomposition of any character,
Hangul syllables included. A key can only equal a stored name whose text
between the colons has at most L code points, so a candidate of more than
L * D code points can never be found.
"""

from . import cpp_writer, facts
from .checks import expect, expect_equal
from .data_files import EMOJI_SOURCES, NAME_SOURCES, UCD_SOURCES
from .ucd import HANGUL_S_BASE, HANGUL_S_COUNT, HANGUL_T_COUNT


def canonical_length(ucd, cp, known):
    """Code points of the full canonical decomposition of cp; known caches the answers."""
    length = known.get(cp)
    if length is not None:
        return length
    s_index = cp - HANGUL_S_BASE
    if 0 <= s_index < HANGUL_S_COUNT:
        length = 2 if s_index % HANGUL_T_COUNT == 0 else 3
    else:
        entry = ucd.decomposition(cp)
        if entry is None or entry[0]:  # no mapping, or a compatibility one
            length = 1
        else:
            length = sum(canonical_length(ucd, part, known) for part in entry[1])
    known[cp] = length
    return length


def longest_canonical_decomposition(ucd, known):
    """D over every character: those with a mapping and the Hangul syllables (an LVT
    syllable has three); every other character is its own decomposition."""
    candidates = [cp for cp, _ in ucd.decomposition_items()]
    candidates += range(HANGUL_S_BASE, HANGUL_S_BASE + HANGUL_S_COUNT)
    return max(canonical_length(ucd, cp, known) for cp in candidates)


def build(names, ucd):
    """(L, D, L * D): the longest stored name between its colons in code points, the
    longest full canonical decomposition, and the candidate bound."""
    texts = names.all_names()
    expect(all(len(t) >= 3 and t[0] == ":" and t[-1] == ":" for t in texts), "every stored name is wrapped in colons")
    longest_name = max(len(t) - 2 for t in texts)
    expect_equal(
        longest_name, facts.LONGEST_NAME_CODE_POINTS, "code points of the longest stored name between its colons"
    )
    known = {}
    decomposition = longest_canonical_decomposition(ucd, known)
    expect_equal(
        decomposition, facts.LONGEST_CANONICAL_DECOMPOSITION, "code points of the longest full canonical decomposition"
    )
    bound = longest_name * decomposition
    # Whoever writes a stored name fully decomposed stays within the bound.
    widest = max(sum(canonical_length(ucd, ord(c), known) for c in t[1:-1]) for t in texts)
    expect(widest <= bound, f"every stored name, canonically decomposed, has at most {bound} code points")
    return longest_name, decomposition, bound


def emit(measured):
    longest_name, decomposition, bound = measured
    return {
        "candidate_bound.hpp": cpp_writer.header(
            EMOJI_SOURCES + NAME_SOURCES + UCD_SOURCES,
            [],
            [
                [
                    cpp_writer.constant(
                        "kLongestNameCodePoints",
                        longest_name,
                        note="Code points of the longest stored name between its colons, in any language or alias.",
                    ),
                    cpp_writer.constant(
                        "kLongestCanonicalDecomposition",
                        decomposition,
                        note="Code points of the longest full canonical decomposition of a character.",
                    ),
                    cpp_writer.constant(
                        "kCandidateCodePointLimit",
                        bound,
                        note="No text of more code points than this has an NFKC form that is a stored\n"
                        "name (see generator/candidate_bound.py).",
                    ),
                ]
            ],
        )
    }
