// How messages quote arbitrary text: valid UTF-8 between two double quotation
// marks; inside, every character stands as itself only if it is printable
// (not Cc, Cf, Cs, Co, Cn, Zl, Zp, nor a Zs other than U+0020), not a
// combining mark (Grapheme_Extend) and not one of the six with a short escape;
// those six are written \" \\ \t \r \n \0, and the rest as \u{hex} in lower
// case without leading zeros. Undoing the escapes gives back the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "database/unicode_properties.hpp"
#include "fuzz_input.hpp"
#include "strict_utf8.hpp"
#include "support/character_properties.hpp"
#include "support/check.hpp"
#include "support/utf8_entry.hpp"

namespace {

using namespace scan;
using db::GeneralCategory;

bool has_short_escape(char32_t cp) {
    return cp == U'"' || cp == U'\\' || cp == U'\t' || cp == U'\r' || cp == U'\n' || cp == U'\0';
}

bool stands_as_itself(char32_t cp) {
    if (has_short_escape(cp)) return false;
    if (test::is_grapheme_extend(cp)) return false;
    switch (test::general_category(cp)) {
        case GeneralCategory::Cc:
        case GeneralCategory::Cf:
        case GeneralCategory::Cs:
        case GeneralCategory::Co:
        case GeneralCategory::Cn:
        case GeneralCategory::Zl:
        case GeneralCategory::Zp: return false;
        case GeneralCategory::Zs: return cp == U' ';
        default: return true;
    }
}

char32_t short_escape_value(char c) {
    switch (c) {
        case '"': return U'"';
        case '\\': return U'\\';
        case 't': return U'\t';
        case 'r': return U'\r';
        case 'n': return U'\n';
        case '0': return U'\0';
        default: return 0xFFFFFFFF;
    }
}

// The text that quoted stands for, checking that each character is written
// in its one allowed way.
std::string unquoted(std::string_view quoted) {
    SCAN_REQUIRE(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"');
    std::string_view body = quoted.substr(1, quoted.size() - 2);
    std::string out;
    for (std::size_t pos = 0; pos < body.size();) {
        utf8::Decoded d = utf8::decode(body, pos);
        if (d.code_point != U'\\') {
            SCAN_REQUIRE(stands_as_itself(d.code_point));
            out.append(body, pos, d.length);
            pos += d.length;
            continue;
        }
        SCAN_REQUIRE(pos + 1 < body.size());
        char kind = body[pos + 1];
        if (kind != 'u') {
            char32_t value = short_escape_value(kind);
            SCAN_REQUIRE(value != 0xFFFFFFFF);
            utf8::append(out, value);
            pos += 2;
            continue;
        }
        SCAN_REQUIRE(pos + 2 < body.size() && body[pos + 2] == '{');
        std::size_t close = body.find('}', pos + 3);
        SCAN_REQUIRE(close != std::string_view::npos && close > pos + 3 && close - (pos + 3) <= 6);
        std::string_view hex = body.substr(pos + 3, close - (pos + 3));
        SCAN_REQUIRE(hex.front() != '0' || hex.size() == 1);
        char32_t cp = 0;
        for (char h : hex) {
            SCAN_REQUIRE((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f'));
            cp = cp * 16 + static_cast<char32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
        }
        SCAN_REQUIRE(!stands_as_itself(cp) && !has_short_escape(cp));
        utf8::append(out, cp);
        pos = close + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::ExactCopy text(test::utf8_from_bytes({reinterpret_cast<const char*>(data), size}));
    std::string quoted = test::utf8_entry::quoted_text(text.view());
    SCAN_REQUIRE(test::is_valid_utf8(quoted));
    SCAN_REQUIRE(unquoted(quoted) == text.view());
    return 0;
}
