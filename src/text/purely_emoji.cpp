/*
 * Walks the text once, skipping the longest stored emoji at each position, and fails at the first
 * other code point not allowed between them.
 */
#include "text/purely_emoji.hpp"

#include <cstdint>

#include "common/code_points.hpp"
#include "database/trie.hpp"
#include "text/kernels/stop_finder.hpp"

namespace scan::text {

template <CodeUnit Unit>
bool purely_emoji(std::span<const Unit> text) {
    bool emoji_seen = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto match = db::match_longest_at(text, pos)) {
            pos += match->length;
            emoji_seen = true;
            continue;
        }
        char32_t cp = text[pos];
        if (!is_selector(cp) && !(cp == kZeroWidthJoiner && emoji_seen)) return false;
        ++pos;
    }
    // An empty text, or one of selectors alone, gives true as well, since emoji_seen only decides
    // about joiners.
    return true;
}

#define SCAN_INSTANTIATE(Unit) template bool purely_emoji(std::span<const Unit>);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

}  // namespace scan::text
