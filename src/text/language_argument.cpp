/*
 * Turns a language code into its selector, or into a value error that quotes the code.
 */
#include "text/language_argument.hpp"

#include <string>

#include "database/quoted_form.hpp"

namespace scan::text {

Result<db::Language> parse_language_argument(std::u32string_view code) {
    // Every code is a few ASCII letters.
    if (code.size() <= db::kLongestLanguageCode) {
        std::string ascii;
        // A non-ASCII code point becomes NUL, which the search below rejects; a bare cast would
        // turn U+0165 into 'e'.
        for (char32_t cp : code) ascii.push_back(cp < 0x80 ? static_cast<char>(cp) : '\0');
        if (ascii.find('\0') == std::string::npos)
            if (auto language = db::parse_language(ascii)) return *language;
    }
    return Error::value("Unsupported language: " + db::quoted_form(code));
}

}  // namespace scan::text
