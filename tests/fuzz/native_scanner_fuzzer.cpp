// The scanner on each of the three fixed-width forms against the plain walk
// of reference_scan.hpp over the text's code points, which looks up the
// records' texts at every position, never the trie. The input is read as UTF-8 (utf8_from_bytes.hpp) except
// that the three bytes that would encode a surrogate (ED A0..BF 80..BF) stand
// for that surrogate, as a str may hold it. The text is scanned as 4-byte
// units, and as 2- and 1-byte units where every code point fits (else on its
// longest start that fits). With Stops::emoji the scanner gives exactly the
// reference's matches, with Stops::selectors_too also exactly the selectors
// outside them; both end at the first surrogate, after the matches before it.
// The listing functions of every form agree, and fail on a surrogate, in
// every implementation the processor runs (text/implementation.hpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "fuzz_input.hpp"
#include "strict_utf8.hpp"
#include "support/check.hpp"
#include "support/reference_scan.hpp"
#include "support/text_forms.hpp"
#include "text/emoji_scanner.hpp"
#include "text/implementation.hpp"
#include "text/listing.hpp"
#include "utf8_from_bytes.hpp"

namespace {

using namespace scan;
using text::Found;
using text::ScanStep;
using text::Stops;

std::u32string code_points_from_bytes(std::string_view bytes) {
    std::u32string out;
    auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80; };
    for (std::size_t pos = 0; pos < bytes.size();) {
        auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead == 0xED && pos + 2 < bytes.size() && static_cast<unsigned char>(bytes[pos + 1]) >= 0xA0 &&
            continuation(pos + 1) && continuation(pos + 2)) {
            out.push_back(utf8::decode(bytes, pos).code_point);  // U+D800 to U+DFFF
            pos += 3;
        } else if (std::size_t length = test::well_formed_length(bytes, pos)) {
            out.push_back(utf8::decode(bytes, pos).code_point);
            pos += length;
        } else {
            out.push_back(test::kInterestingCharacters[lead & 0x7F]);
            pos += 1;
        }
    }
    return out;
}

template <class Unit>
void check_form(std::u32string_view code_points) {
    test::ExactUnits<Unit> copy(code_points);
    std::span<const Unit> units = copy.view();
    // The reference walks the code points, whatever the form.
    std::span<const char32_t> reference_text(code_points.data(), code_points.size());

    for (Stops stops : {Stops::emoji, Stops::selectors_too}) {
        std::vector<ScanStep> expected = test::reference_scan(reference_text, stops);
        text::EmojiScanner<Unit> scanner(units, stops);
        for (const ScanStep& step : expected) SCAN_REQUIRE(test::same_step(scanner.next(), step));
        for (int i = 0; i < 2; ++i) {
            ScanStep end = scanner.next();
            SCAN_REQUIRE(end.what == Found::end && end.start == units.size() && end.end == units.size());
        }
    }

    std::vector<ScanStep> matches = test::reference_scan(reference_text, Stops::emoji);
    const bool surrogate = !matches.empty() && matches.back().what == Found::surrogate;
    if (surrogate) {
        // The first surrogate of the text: no match holds one.
        std::size_t first = 0;
        while (!text::kernels::is_surrogate(code_points[first])) ++first;
        SCAN_REQUIRE(matches.back().start == first);
        matches.pop_back();
    }
    text::EmojiScanner<Unit> scanner(units);
    for (const ScanStep& step : matches) {
        std::optional<text::EmojiMatch> match = scanner.next_match();
        SCAN_REQUIRE(match && match->id == step.id && match->start == step.start && match->end == step.end);
    }
    SCAN_REQUIRE(!scanner.next_match());
    SCAN_REQUIRE(scanner.surrogate_seen() == surrogate);
    SCAN_REQUIRE(!scanner.next_match());

    for (const text::Implementation* implementation : text::runnable_implementations()) {
        const text::UnitOperations<Unit>& entries = implementation->of<Unit>();
        std::vector<text::FirstOccurrence> firsts;
        std::vector<text::EmojiMatch> all;
        const bool listed = entries.distinct_emoji(units, firsts);
        const bool all_listed = entries.all_emoji(units, all);
        std::optional<std::uint64_t> count = entries.count_emoji(units);
        std::optional<std::uint64_t> distinct = entries.count_distinct_emoji(units);
        if (surrogate) {
            SCAN_REQUIRE(!count && !distinct && !listed && !all_listed);
            continue;
        }
        SCAN_REQUIRE(count == matches.size() && all_listed && all.size() == matches.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            SCAN_REQUIRE(all[i].id == matches[i].id && all[i].start == matches[i].start &&
                         all[i].end == matches[i].end);
        std::vector<bool> seen(db::kRecordCount, false);
        std::size_t next_first = 0;
        for (const ScanStep& match : matches) {
            if (seen[match.id]) continue;
            seen[match.id] = true;
            SCAN_REQUIRE(next_first < firsts.size() && firsts[next_first].start == match.start &&
                         firsts[next_first].end == match.end);
            ++next_first;
        }
        SCAN_REQUIRE(listed && next_first == firsts.size() && distinct == firsts.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u32string text = code_points_from_bytes({reinterpret_cast<const char*>(data), size});
    check_form<std::uint32_t>(text);
    check_form<std::uint16_t>(test::fitting_prefix<std::uint16_t>(text));
    check_form<std::uint8_t>(test::fitting_prefix<std::uint8_t>(text));
    return 0;
}
