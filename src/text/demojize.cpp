#include "text/demojize.hpp"

#include "common/result.hpp"
#include "database/name_tables.hpp"
#include "text/emoji_scanner.hpp"
#include "text/language_argument.hpp"
#include "text/selectors.hpp"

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
    std::string out;
    out.reserve(text.size());
    EmojiScanner scanner(text);
    std::size_t last_end = 0;
    while (auto match = scanner.next_match()) {
        append_without_selectors(out, text.substr(last_end, match->byte_start - last_end));
        std::string_view emoji = text.substr(match->byte_start, match->byte_end - match->byte_start);
        if (auto name = db::emoji_name(match->id, language.value()))
            append_name(out, *name, delimiters);
        else
            out.append(emoji);
        last_end = match->byte_end;
    }
    append_without_selectors(out, text.substr(last_end));
    return out;
}

}  // namespace scan::text
