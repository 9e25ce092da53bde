#include "text/demojize.hpp"

#include "common/result.hpp"
#include "database/name_tables.hpp"
#include "text/language_argument.hpp"
#include "text/rewrite_matches.hpp"

namespace scan::text {
namespace {

void append_name(std::string& out, std::string_view stored, const Delimiters& delimiters) {
    if (stored.size() < 2 || stored.front() != ':' || stored.back() != ':')
        internal_failure("stored name without its colons");
    if (delimiters.opening == ":" && delimiters.closing == ":") {
        out.append(stored);
        return;
    }
    out.append(delimiters.opening);
    out.append(stored.substr(1, stored.size() - 2));
    out.append(delimiters.closing);
}

}  // namespace

Result<std::string> demojize(std::string_view text, std::string_view language_code, Delimiters delimiters) {
    Result<db::Language> language = parse_language_argument(language_code);
    if (!language.ok()) return language.error();
    return rewrite_matches(text, [&](const EmojiMatch& match, std::string_view emoji, std::string& out) -> Status {
        // A record without a name in the language stays as it is.
        if (auto name = db::emoji_name(match.id, language.value()))
            append_name(out, *name, delimiters);
        else
            out.append(emoji);
        return Done{};
    });
}

}  // namespace scan::text
