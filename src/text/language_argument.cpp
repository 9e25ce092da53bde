#include "text/language_argument.hpp"

#include <string>

#include "database/quoted_form.hpp"

namespace scan::text {

Result<db::Language> parse_language_argument(std::string_view code) {
    if (auto language = db::parse_language(code)) return *language;
    return Error::value("Unsupported language: " + db::quoted_form(code));
}

}  // namespace scan::text
