"""A short tour of emoji_scan: each call and what it gives."""

import emoji_scan

CALLS = [
    ("is_emoji('😀')", lambda: emoji_scan.is_emoji("😀")),
    ("is_emoji('#')", lambda: emoji_scan.is_emoji("#")),
    ("emoji_status('☺')", lambda: emoji_scan.emoji_status("☺")),
    ("emoji_status('☺️')", lambda: emoji_scan.emoji_status("☺️")),
    ("purely_emoji('👍🏽👍')", lambda: emoji_scan.purely_emoji("👍🏽👍")),
    ("purely_emoji('👍 ok')", lambda: emoji_scan.purely_emoji("👍 ok")),
    ("emoji_list('I ❤️ 🇨🇱!')", lambda: emoji_scan.emoji_list("I ❤️ 🇨🇱!")),
    ("distinct_emoji_list('👍👍🏽👍')", lambda: emoji_scan.distinct_emoji_list("👍👍🏽👍")),
    ("emoji_count('👍👍🏽👍', unique=True)", lambda: emoji_scan.emoji_count("👍👍🏽👍", unique=True)),
    ("demojize('I ❤️ you')", lambda: emoji_scan.demojize("I ❤️ you")),
    ("demojize('👍', language='es')", lambda: emoji_scan.demojize("👍", language="es")),
    ("demojize('👍', delimiters=('<', '>'))", lambda: emoji_scan.demojize("👍", delimiters=("<", ">"))),
    ("replace_emoji('I ❤️ you', '<3')", lambda: emoji_scan.replace_emoji("I ❤️ you", "<3")),
    (
        "replace_emoji('a👍b', lambda e: f'[{len(e)}]')",
        lambda: emoji_scan.replace_emoji("a👍b", lambda e: f"[{len(e)}]"),
    ),
    ("emojize('I :red_heart: you')", lambda: emoji_scan.emojize("I :red_heart: you")),
    ("emojize(':+1:', language='alias')", lambda: emoji_scan.emojize(":+1:", language="alias")),
    ("emojize(':Aquarius:', variant='text_type')", lambda: emoji_scan.emojize(":Aquarius:", variant="text_type")),
    ("get_emoji_by_name(':perro:', language='es')", lambda: emoji_scan.get_emoji_by_name(":perro:", language="es")),
    ("version('👋🏻')", lambda: emoji_scan.version("👋🏻")),
    ("version(':thumbsup:')", lambda: emoji_scan.version(":thumbsup:")),
]


def main():
    print(
        f"emoji_scan {emoji_scan.__version__}: Unicode emoji {emoji_scan.UNICODE_VERSION}, languages {', '.join(emoji_scan.LANGUAGES)}"
    )
    for text, call in CALLS:
        print(f"{text:48} -> {call()!r}")


if __name__ == "__main__":
    main()
