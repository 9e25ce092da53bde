"""Code points that the emoji data gives a meaning, named once."""

VS15 = 0xFE0E  # text presentation selector
VS16 = 0xFE0F  # emoji presentation selector
ZWJ = 0x200D
KEYCAP_MARK = 0x20E3  # combining enclosing keycap
# The characters that a keycap sequence encloses, in the order of their code points.
KEYCAP_BASES = "#*0123456789"
REGIONAL_INDICATORS = range(0x1F1E6, 0x1F200)
SKIN_TONES = range(0x1F3FB, 0x1F400)
HAIR_COMPONENTS = range(0x1F9B0, 0x1F9B4)


def is_regional_flag(code_points):
    """Whether the sequence is two regional indicators, the form of a region's flag."""
    return len(code_points) == 2 and all(cp in REGIONAL_INDICATORS for cp in code_points)


def string_of(*code_points):
    return "".join(map(chr, code_points))


def without_vs16(text):
    """text with every emoji presentation selector taken out."""
    return text.replace(chr(VS16), "")


def keycap(base):
    """The fully-qualified keycap sequence of a base character."""
    return string_of(ord(base), VS16, KEYCAP_MARK)
