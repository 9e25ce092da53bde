#include "text/replace_emoji.hpp"

#include "text/emoji_scanner.hpp"
#include "text/selectors.hpp"

namespace scan::text {

Status FixedReplacer::append_replacement(std::string_view, std::string& out) {
    out.append(text_);
    return Done{};
}

Result<std::string> replace_emoji(std::string_view text, Replacer& replacer) {
    std::string out;
    out.reserve(text.size());
    EmojiScanner scanner(text);
    std::size_t last_end = 0;
    while (auto match = scanner.next_match()) {
        append_without_selectors(out, text.substr(last_end, match->byte_start - last_end));
        last_end = match->byte_end;
        Status appended = replacer.append_replacement(text.substr(match->byte_start, match->byte_end - match->byte_start), out);
        if (!appended.ok()) return appended.error();
    }
    append_without_selectors(out, text.substr(last_end));
    return out;
}

}  // namespace scan::text
