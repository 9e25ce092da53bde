#include "text/selectors.hpp"

#include "common/utf8.hpp"

namespace scan::text {
namespace {

// U+FE0E and U+FE0F in UTF-8.
constexpr std::string_view kTextSelector = "\xEF\xB8\x8E";
constexpr std::string_view kEmojiSelector = "\xEF\xB8\x8F";

bool is_selector(char32_t cp) { return cp == 0xFE0E || cp == 0xFE0F; }

}  // namespace

void append_without_selectors(std::string& out, std::string_view text) {
    if (text.find(kTextSelector) == std::string_view::npos && text.find(kEmojiSelector) == std::string_view::npos) {
        out.append(text);
        return;
    }
    // Copy the runs between selectors whole; only the selectors themselves are decoded.
    std::size_t run_start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        utf8::Decoded d = utf8::decode(text, pos);
        if (d.length == 0) break;
        if (is_selector(d.code_point)) {
            out.append(text.substr(run_start, pos - run_start));
            run_start = pos + d.length;
        }
        pos += d.length;
    }
    out.append(text.substr(run_start));
}

}  // namespace scan::text
