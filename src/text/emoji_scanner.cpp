/*
 * Finds emoji in UTF-8 text from left to right, advancing a byte position and a character position
 * together so that each match carries both.
 */
#include "text/emoji_scanner.hpp"

#include "common/utf8.hpp"
#include "database/trie.hpp"
#include "text/candidate_skip.hpp"

namespace scan::text {

void EmojiScanner::step_over_character() {
    byte_pos_ += utf8::sequence_length(static_cast<unsigned char>(text_[byte_pos_]));
    char_pos_ += 1;
}

std::optional<EmojiMatch> EmojiScanner::next_match() {
    while (byte_pos_ < text_.size()) {
        // No emoji starts at a character that begins no stored sequence.
        Skipped skipped = skip_to_emoji_start(text_, byte_pos_);
        byte_pos_ = skipped.byte_pos;
        char_pos_ += skipped.chars;
        if (byte_pos_ >= text_.size()) break;
        if (auto found = db::match_longest_at(text_, byte_pos_)) {
            EmojiMatch match{found->id, byte_pos_, byte_pos_ + found->byte_len, char_pos_, char_pos_ + found->char_len};
            byte_pos_ = match.byte_end;
            char_pos_ = match.char_end;
            return match;
        }
        // A candidate may still match nothing, as a digit outside a keycap does; without this step
        // the loop would stop at it forever.
        step_over_character();
    }
    return std::nullopt;
}

}  // namespace scan::text
