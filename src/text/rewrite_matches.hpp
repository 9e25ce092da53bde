#pragma once

// The loop that demojize and replace_emoji share: the text between emoji is
// copied without its stray variation selectors, and each emoji is replaced by
// what the caller appends for it.

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "text/emoji_scanner.hpp"
#include "text/selectors.hpp"

namespace scan::text {

// replace(match, emoji, out) appends the replacement of one match and returns
// a Status; its first error ends the rewrite.
template <class Replace>
Result<std::string> rewrite_matches(std::string_view text, Replace&& replace) {
    std::string out;
    out.reserve(text.size());
    EmojiScanner scanner(text);
    std::size_t last_end = 0;
    while (auto match = scanner.next_match()) {
        append_without_selectors(out, text.substr(last_end, match->byte_start - last_end));
        last_end = match->byte_end;
        Status replaced = replace(*match, text.substr(match->byte_start, match->byte_end - match->byte_start), out);
        if (!replaced.ok()) return replaced.error();
    }
    append_without_selectors(out, text.substr(last_end));
    return out;
}

}  // namespace scan::text
