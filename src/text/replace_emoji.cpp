/*
 * Hands rewrite_matches a callback through which the Replacer appends the text for each emoji.
 */
#include "text/replace_emoji.hpp"

#include "text/rewrite_matches.hpp"

namespace scan::text {

Status FixedReplacer::append_replacement(std::string_view, std::string& out) {
    out.append(text_);
    return Done{};
}

Result<std::string> replace_emoji(std::string_view text, Replacer& replacer) {
    return rewrite_matches(text, [&](const EmojiMatch&, std::string_view emoji, std::string& out) {
        // An error here ends the rewrite, and the partial out is dropped.
        return replacer.append_replacement(emoji, out);
    });
}

}  // namespace scan::text
