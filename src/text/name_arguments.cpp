/*
 * Parses the language and variant arguments, answering unknown text with a value error that quotes
 * it.
 */
#include "text/name_arguments.hpp"

#include "database/quoted_text.hpp"

namespace scan::text {

Result<db::Language> parse_language_argument(std::u32string_view code) {
    // Every code is a few ASCII letters.
    if (code.size() <= db::kLongestLanguageCode) {
        std::string ascii;
        // NUL stands in for a non-ASCII code point, so the one search below rejects those and a
        // NUL in the input alike.
        for (char32_t cp : code) ascii.push_back(cp < 0x80 ? static_cast<char>(cp) : '\0');
        if (ascii.find('\0') == std::string::npos)
            if (auto language = db::parse_language(ascii)) return *language;
    }
    return Error::value("Unsupported language: " + db::quoted_text(code));
}

Result<PresentationVariant> parse_variant(std::optional<std::u32string_view> value) {
    // Only an absent value means none; an empty string falls through to the error.
    if (!value) return PresentationVariant::none;
    if (*value == U"text_type") return PresentationVariant::text;
    if (*value == U"emoji_type") return PresentationVariant::emoji;
    return Error::value("variant must be None, 'text_type' or 'emoji_type', not " + db::quoted_text(*value));
}

}  // namespace scan::text
