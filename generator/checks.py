"""Loud failure for broken facts about the source data or the generated tables."""


class GenerationError(Exception):
    """A fact that the generated tables must satisfy does not hold."""


def expect(condition, fact):
    """Fail, naming the fact, unless the condition holds."""
    if not condition:
        raise GenerationError(fact)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise GenerationError(f"{what}: expected {expected!r}, got {actual!r}")
