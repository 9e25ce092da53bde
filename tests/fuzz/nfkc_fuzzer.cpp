// NFKC over arbitrary text: the output is the one the plain algorithm of
// reference_nfkc.hpp gives, valid UTF-8, in canonical order (no combining
// mark follows one of a higher class), its own NFKC form, and appended after
// whatever the buffer held. An ASCII character is a starter
// that composes with nothing before it, so cutting a text just before one
// changes nothing: NFKC(a) + NFKC(b) == NFKC(a + b). A text of ASCII alone is
// its own NFKC form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/nfkc.hpp"
#include "database/unicode_properties.hpp"
#include "fuzz_input.hpp"
#include "reference_nfkc.hpp"
#include "strict_utf8.hpp"
#include "support/character_properties.hpp"
#include "support/check.hpp"
#include "support/text_model.hpp"
#include "support/utf8_entry.hpp"

namespace {

using namespace scan;

std::string nfkc(std::string_view text) {
    test::ExactCopy copy(text);
    std::string out;
    test::utf8_entry::append_nfkc(out, copy.view());
    return out;
}

bool in_canonical_order(std::string_view text) {
    unsigned previous = 0;
    for (char32_t cp : test::code_points(text)) {
        unsigned ccc = test::canonical_combining_class(cp);
        if (ccc != 0 && previous > ccc) return false;
        previous = ccc;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = test::utf8_from_bytes({reinterpret_cast<const char*>(data), size});
    std::string normalized = nfkc(text);
    SCAN_REQUIRE(normalized == test::reference_nfkc(text));
    SCAN_REQUIRE(test::is_valid_utf8(normalized));
    SCAN_REQUIRE(in_canonical_order(normalized));
    SCAN_REQUIRE(nfkc(normalized) == normalized);

    std::string appended = "prefix \xCC\x81";  // ends in a combining mark, which must stay as it is
    std::string prefix = appended;
    test::utf8_entry::append_nfkc(appended, text);
    SCAN_REQUIRE(appended == prefix + normalized);

    // Cuts before ASCII characters: all of them in a short text, a few in a long one.
    std::vector<std::size_t> cuts;
    for (std::size_t pos = 0; pos < text.size(); ++pos)
        if (static_cast<unsigned char>(text[pos]) < 0x80) cuts.push_back(pos);
    bool all_ascii = cuts.size() == text.size();
    if (all_ascii) SCAN_REQUIRE(normalized == text);
    std::size_t step = cuts.size() <= 16 ? 1 : cuts.size() / 8;
    for (std::size_t i = 0; i < cuts.size(); i += step) {
        std::string_view whole = text;
        SCAN_REQUIRE(nfkc(whole.substr(0, cuts[i])) + nfkc(whole.substr(cuts[i])) == normalized);
    }
    return 0;
}
