// The delimiter search against the plain definition (the leftmost occurrence
// at or after the start), over every text and needle of a small alphabet and
// for every order of starts that emojize uses: one after each occurrence, past
// each occurrence, and starts that go back.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "text/substring_search.hpp"

#include "support/check.hpp"

namespace {

using scan::test::check;

template <class Unit>
std::size_t plain_find(const std::vector<Unit>& text, std::size_t from, const std::vector<Unit>& needle) {
    if (from > text.size()) return scan::kNotFound;
    auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(), needle.end());
    return at == text.end() ? scan::kNotFound : static_cast<std::size_t>(at - text.begin());
}

// All sequences of length units over the alphabet, as the digits of a number.
template <class Unit>
std::vector<Unit> spelled(std::size_t number, std::size_t length, const std::vector<Unit>& alphabet) {
    std::vector<Unit> out(length);
    for (std::size_t i = 0; i < length; ++i, number /= alphabet.size()) out[i] = alphabet[number % alphabet.size()];
    return out;
}

std::size_t power(std::size_t base, std::size_t exponent) {
    std::size_t out = 1;
    while (exponent--) out *= base;
    return out;
}

template <class Unit>
std::string label(const char* what, const std::vector<Unit>& text, const std::vector<Unit>& needle, std::size_t from) {
    std::string out = std::string(what) + " (unit of " + std::to_string(sizeof(Unit)) + " bytes) text ";
    for (Unit u : text) out += std::to_string(u) + ",";
    out += " needle ";
    for (Unit u : needle) out += std::to_string(u) + ",";
    return out + " from " + std::to_string(from);
}

// Checks one search against the definition; the label is made only for a failure.
template <class Unit>
std::size_t expect_found(std::size_t at, const char* what, const std::vector<Unit>& text,
                         const std::vector<Unit>& needle, std::size_t from) {
    if (at != plain_find(text, from, needle)) check(false, label(what, text, needle, from));
    return at;
}

template <class Unit>
void check_against_definition(const std::vector<Unit>& alphabet, std::size_t longest_text, std::size_t longest_needle) {
    for (std::size_t m = 1; m <= longest_needle; ++m) {
        for (std::size_t k = 0; k < power(alphabet.size(), m); ++k) {
            std::vector<Unit> needle = spelled(k, m, alphabet);
            for (std::size_t n = 0; n <= longest_text; ++n) {
                for (std::size_t t = 0; t < power(alphabet.size(), n); ++t) {
                    std::vector<Unit> text = spelled(t, n, alphabet);
                    std::span<const Unit> text_view(text), needle_view(needle);

                    // Every start in turn, and again, on one search.
                    scan::text::SubstringSearch<Unit> each(text_view, needle_view);
                    for (std::size_t from = 0; from <= n + 1; ++from) {
                        expect_found(each.find(from), "each start", text, needle, from);
                        expect_found(each.find(from), "same start", text, needle, from);
                    }
                    // One after each occurrence (a name not found), or past it (a name found).
                    for (std::size_t step : {std::size_t{1}, m}) {
                        scan::text::SubstringSearch<Unit> stepping(text_view, needle_view);
                        for (std::size_t from = 0;;) {
                            std::size_t at = expect_found(stepping.find(from), "stepping", text, needle, from);
                            if (at == scan::kNotFound) break;
                            from = at + step;
                        }
                    }
                    // Starts that go back are searched afresh.
                    scan::text::SubstringSearch<Unit> back(text_view, needle_view);
                    for (std::size_t from : {n, n / 2, std::size_t{0}, n / 3 + 1, std::size_t{1}}) {
                        expect_found(back.find(from), "going back", text, needle, from);
                    }
                    expect_found(scan::text::SubstringSearch<Unit>(text_view, needle_view).find(0), "one search", text,
                                 needle, 0);
                }
            }
        }
    }
}

// A long needle that overlaps itself, over a text of it: every occurrence.
template <class Unit>
void check_long_overlapping_needle() {
    const std::size_t m = 1000;
    std::vector<Unit> needle(m, Unit{'<'});
    std::vector<Unit> text(3 * m, Unit{'<'});
    text[2 * m + 7] = Unit{'>'};
    scan::text::SubstringSearch<Unit> search{std::span<const Unit>(text), std::span<const Unit>(needle)};
    std::size_t found = 0;
    for (std::size_t from = 0; from < text.size(); ++from) {
        std::size_t at = search.find(from);
        bool ok = at == plain_find(text, from, needle);
        check(ok, "a long needle, from " + std::to_string(from));
        if (!ok) break;
        if (at != scan::kNotFound) ++found;
    }
    // Occurrences start at 0 to m + 7 (before the '>') and at 2m + 8 to 2m.
    check(found == m + 8, "every occurrence of the long needle: " + std::to_string(found));
}

}  // namespace

int main() {
    check_against_definition<std::uint8_t>({'a', 'b'}, 10, 5);
    check_against_definition<std::uint8_t>({'a', 'b', 0xE9}, 7, 4);
    check_against_definition<std::uint16_t>({'a', 0x3000}, 9, 4);
    check_against_definition<std::uint32_t>({0x1F600, 'b'}, 9, 4);
    check_long_overlapping_needle<std::uint8_t>();
    check_long_overlapping_needle<std::uint16_t>();
    check_long_overlapping_needle<std::uint32_t>();
    return scan::test::finish("the substring search finds what the plain search finds, for every order of starts");
}
