#include "text/purely_emoji.hpp"

#include "common/utf8.hpp"
#include "database/trie.hpp"

namespace scan::text {

bool purely_emoji(std::string_view text) {
    bool emoji_seen = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto match = db::match_longest_at(text, pos)) {
            pos += match->byte_len;
            emoji_seen = true;
            continue;
        }
        utf8::Decoded d = utf8::decode(text, pos);
        bool selector = d.code_point == 0xFE0E || d.code_point == 0xFE0F;
        bool joiner = d.code_point == 0x200D && emoji_seen;
        if (d.length == 0 || !(selector || joiner)) return false;
        pos += d.length;
    }
    return true;
}

}  // namespace scan::text
