"""A short tour of _scan: each call and what it gives."""

import _scan

CALLS = [
    ("is_emoji('😀')", lambda: _scan.is_emoji("😀")),
    ("is_emoji('#')", lambda: _scan.is_emoji("#")),
    ("emoji_status('☺')", lambda: _scan.emoji_status("☺")),
    ("emoji_status('☺️')", lambda: _scan.emoji_status("☺️")),
    ("purely_emoji('👍🏽👍')", lambda: _scan.purely_emoji("👍🏽👍")),
    ("purely_emoji('👍 ok')", lambda: _scan.purely_emoji("👍 ok")),
    ("emoji_list('I ❤️ 🇨🇱!')", lambda: _scan.emoji_list("I ❤️ 🇨🇱!")),
    ("distinct_emoji_list('👍👍🏽👍')", lambda: _scan.distinct_emoji_list("👍👍🏽👍")),
    ("emoji_count('👍👍🏽👍', unique=True)", lambda: _scan.emoji_count("👍👍🏽👍", unique=True)),
    ("demojize('I ❤️ you')", lambda: _scan.demojize("I ❤️ you")),
    ("demojize('👍', language='es')", lambda: _scan.demojize("👍", language="es")),
    ("demojize('👍', delimiters=('<', '>'))", lambda: _scan.demojize("👍", delimiters=("<", ">"))),
    ("replace_emoji('I ❤️ you', '<3')", lambda: _scan.replace_emoji("I ❤️ you", "<3")),
    ("replace_emoji('a👍b', lambda e: f'[{len(e)}]')", lambda: _scan.replace_emoji("a👍b", lambda e: f"[{len(e)}]")),
    ("emojize('I :red_heart: you')", lambda: _scan.emojize("I :red_heart: you")),
    ("emojize(':+1:', language='alias')", lambda: _scan.emojize(":+1:", language="alias")),
    ("emojize(':Aquarius:', variant='text_type')", lambda: _scan.emojize(":Aquarius:", variant="text_type")),
    ("get_emoji_by_name(':perro:', language='es')", lambda: _scan.get_emoji_by_name(":perro:", language="es")),
    ("version('👋🏻')", lambda: _scan.version("👋🏻")),
    ("version(':thumbsup:')", lambda: _scan.version(":thumbsup:")),
]


def main():
    print(f"_scan: Unicode emoji {_scan.UNICODE_VERSION}, languages {', '.join(_scan.LANGUAGES)}")
    for text, call in CALLS:
        print(f"{text:48} -> {call()!r}")


if __name__ == "__main__":
    main()
