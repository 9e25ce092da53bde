#include "text/emoji_scanner.hpp"

#include <array>

#include "common/utf8.hpp"
#include "database/trie.hpp"

namespace scan::text {
namespace {

constexpr std::array<bool, 128> make_ascii_starts() {
    std::array<bool, 128> starts{};
    starts['#'] = true;
    starts['*'] = true;
    for (char digit = '0'; digit <= '9'; ++digit) starts[static_cast<unsigned char>(digit)] = true;
    return starts;
}

// The stored sequences that begin with an ASCII character are the keycaps.
constexpr std::array<bool, 128> kAsciiStarts = make_ascii_starts();

}  // namespace

bool may_start_emoji(unsigned char ascii_byte) { return kAsciiStarts[ascii_byte & 0x7F]; }

void EmojiScanner::step_over_character() {
    byte_pos_ += utf8::sequence_length(static_cast<unsigned char>(text_[byte_pos_]));
    char_pos_ += 1;
}

std::optional<EmojiMatch> EmojiScanner::next_match() {
    while (byte_pos_ < text_.size()) {
        unsigned char lead = static_cast<unsigned char>(text_[byte_pos_]);
        if (lead < 0x80 && !may_start_emoji(lead)) {
            byte_pos_ += 1;
            char_pos_ += 1;
            continue;
        }
        if (auto found = db::match_longest_at(text_, byte_pos_)) {
            EmojiMatch match{found->id, byte_pos_, byte_pos_ + found->byte_len, char_pos_, char_pos_ + found->char_len};
            byte_pos_ = match.byte_end;
            char_pos_ = match.char_end;
            return match;
        }
        step_over_character();
    }
    return std::nullopt;
}

}  // namespace scan::text
