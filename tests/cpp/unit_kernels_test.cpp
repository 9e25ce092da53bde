// The kernels over fixed-width text: each block-at-a-time path against the
// plain definition, with the interesting unit at every position of texts
// that end inside, at and after a block, in each of the three widths.

#include <cstdio>
#include <string>
#include <vector>

#include "database/unicode_properties.hpp"
#include "text/substring_search.hpp"
#include "text/unit_kernels.hpp"

#include "support/check.hpp"
#include "support/implementations.hpp"

namespace {

using scan::test::check;

constexpr std::size_t kLongest = 40;  // more than two blocks of the narrowest units

// Names the width, the odd unit, its position and the text's length, which is enough to rebuild
// the failing text.
std::string label(const char* what, std::size_t width, std::uint32_t unit, std::size_t length, std::size_t at) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s, %zu-byte units, U+%04X at %zu of %zu", what, width, unsigned(unit), at, length);
    return buf;
}

// Every unit below U+0100 and some above, those that fit the width.
template <class Unit>
std::vector<std::uint32_t> sample_units() {
    // The higher values sit at edges: 0xD7FF to 0xE000 around the surrogates, 0xFFFF and 0x10000
    // around the two-byte limit. 0x1D800 has the low 16 bits of a surrogate without being one, so
    // a kernel that drops the high half gives itself away.
    std::vector<std::uint32_t> units;
    for (std::uint32_t cp = 0; cp < 0x100; ++cp) units.push_back(cp);
    for (std::uint32_t cp : {0x100u, 0x17Fu, 0x2019u, 0x2020u, 0x3000u, 0x30FBu, 0xD7FFu, 0xD800u, 0xDFFFu, 0xE000u,
                             0xFF41u, 0xFFFFu, 0x10000u, 0x1D49Cu, 0x1D800u, 0x1F600u, 0x20000u, 0x10FFFFu})
        if (scan::fits<Unit>(cp)) units.push_back(cp);
    return units;
}

// The filler 'a' is a name character, so only the unit at the chosen position can end the run.
template <class Unit>
void check_name_runs() {
    for (std::uint32_t unit : sample_units<Unit>()) {
        if (unit >= 0xD800 && unit < 0xE000) continue;  // no text of a str holds one here
        bool name = scan::db::is_name_char(unit);
        for (std::size_t length = 1; length <= kLongest; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::vector<Unit> text(length, Unit{'a'});
                text[at] = static_cast<Unit>(unit);
                std::span<const Unit> view(text);
                // No start lies past the odd unit, so the answer is the same for all three. With
                // ':' at 10 of 20, starts 0, 5 and 10 must all give 10; with 'z' there, the run
                // goes on to 20.
                for (std::size_t from : {std::size_t{0}, at / 2, at}) {
                    std::size_t expected = name ? length : at;
                    check(scan::text::end_of_name_run(view, from) == expected,
                          label("end of a name run", sizeof(Unit), unit, length, at));
                }
            }
        }
    }
}

// The filler 'x' is none of the units searched for, so a hit can only be the one placed. Length 0
// covers the empty text.
template <class Unit>
void check_searches() {
    for (std::uint32_t unit : {0x3Au, 0x80u, 0xFFu, 0x3000u, 0xFFFFu, 0x1F600u}) {
        if (!scan::fits<Unit>(unit)) continue;
        for (std::size_t length = 0; length <= kLongest; ++length) {
            std::vector<Unit> empty(length, Unit{'x'});
            check(scan::text::find_unit(std::span<const Unit>(empty), 0, static_cast<Unit>(unit)) == scan::kNotFound,
                  label("find in a text without it", sizeof(Unit), unit, length, 0));
            for (std::size_t at = 0; at < length; ++at) {
                std::vector<Unit> text(length, Unit{'x'});
                text[at] = static_cast<Unit>(unit);
                std::span<const Unit> view(text);
                check(scan::text::find_unit(view, 0, static_cast<Unit>(unit)) == at,
                      label("find", sizeof(Unit), unit, length, at));
                // When the unit is last, this search starts exactly at the end of the text, which
                // must give kNotFound and read nothing.
                check(scan::text::find_unit(view, at + 1, static_cast<Unit>(unit)) == scan::kNotFound,
                      label("find after it", sizeof(Unit), unit, length, at));
                // A needle of two units, whose first unit also stands alone before it.
                if (at + 1 < length) {
                    // The view looks into this same vector, so the change shows through it; the
                    // single-unit searches above have to come first.
                    text[at + 1] = Unit{'y'};
                    // A lone first unit is a false start that the search must pass over. With at =
                    // 3 the text begins unit, x, x, unit, y and the answer is 3; with at = 1 it
                    // begins unit, unit, y and the answer is 1.
                    if (at > 0) text[0] = static_cast<Unit>(unit);
                    Unit needle[] = {static_cast<Unit>(unit), Unit{'y'}};
                    check(scan::text::SubstringSearch<Unit>(view, std::span<const Unit>(needle)).find(0) == at,
                          label("find two units", sizeof(Unit), unit, length, at));
                }
            }
        }
    }
}

template <class Unit>
void check_surrogates() {
    for (std::uint32_t unit : sample_units<Unit>()) {
        // The range is half-open: 0xDFFF is the last surrogate and 0xE000 is already outside.
        bool surrogate = unit >= 0xD800 && unit < 0xE000;
        for (std::size_t length = 1; length <= kLongest; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::vector<Unit> text(length, Unit{'a'});
                text[at] = static_cast<Unit>(unit);
                check(scan::text::has_surrogate(std::span<const Unit>(text)) == surrogate,
                      label("surrogate test", sizeof(Unit), unit, length, at));
            }
        }
    }
}

template <class Unit>
void check_ascii_copies() {
    // 0x7F and 0x80 are the two sides of the limit. 0x100, 0x7F7F, 0xFF7F and 0x1007F have a low
    // byte below 0x80, so a kernel that narrows before it tests would wrongly accept them.
    for (std::uint32_t unit : {0x00u, 0x41u, 0x7Fu, 0x80u, 0xFFu, 0x100u, 0x7F7Fu, 0xFF7Fu, 0x1007Fu}) {
        if (!scan::fits<Unit>(unit)) continue;
        for (std::size_t length = 1; length <= kLongest; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::vector<Unit> text(length);
                // Changing letters make a block copied to the wrong place visible, which a
                // constant filler would hide.
                for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<Unit>('a' + i % 26);
                text[at] = static_cast<Unit>(unit);
                std::string bytes(length, '\0');
                bool ascii = scan::text::copy_if_ascii(text.data(), length, bytes.data());
                check(ascii == (unit < 0x80), label("ASCII copy verdict", sizeof(Unit), unit, length, at));
                // After a refusal the test asks nothing of the output bytes.
                if (!ascii) continue;
                bool same = true;
                for (std::size_t i = 0; i < length; ++i) same = same && bytes[i] == static_cast<char>(text[i]);
                check(same, label("ASCII copy", sizeof(Unit), unit, length, at));
            }
        }
    }
}

template <class From, class To>
void check_copy() {
    for (std::size_t length = 0; length <= kLongest; ++length) {
        std::vector<From> text(length);
        // The product is taken modulo 13 before the sum, so values run from 0xF1 to 0xFD: i = 1
        // gives 0xFC, i = 2 gives 0xFA. They fit each width, so even the copy from four to two
        // bytes loses nothing, and their high bit is set, so widening with sign extension would
        // show.
        for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<From>(0xF1 + 37 * i % 13);
        // The extra unit is a guard: 7 is not among the copied values, so a write past the end
        // changes it.
        std::vector<To> out(length + 1, To{7});
        scan::text::copy_units(text.data(), length, out.data());
        bool same = out[length] == To{7};
        for (std::size_t i = 0; i < length; ++i) same = same && out[i] == text[i];
        char buf[96];
        std::snprintf(buf, sizeof buf, "copy of %zu units from %zu to %zu bytes", length, sizeof(From), sizeof(To));
        check(same, buf);
    }
}

}  // namespace

int main() {
    // The whole set is repeated for each implementation this helper goes through, so one set of
    // definitions holds for them all.
    scan::test::for_each_implementation([] {
        check_name_runs<std::uint8_t>();
        check_name_runs<std::uint16_t>();
        check_name_runs<std::uint32_t>();
        check_searches<std::uint8_t>();
        check_searches<std::uint16_t>();
        check_searches<std::uint32_t>();
        // There is no one-byte case, since a surrogate doesn't fit in a byte.
        check_surrogates<std::uint16_t>();
        check_surrogates<std::uint32_t>();
        check_ascii_copies<std::uint8_t>();
        check_ascii_copies<std::uint16_t>();
        check_ascii_copies<std::uint32_t>();
        check_copy<std::uint8_t, std::uint16_t>();
        check_copy<std::uint8_t, std::uint32_t>();
        check_copy<std::uint16_t, std::uint32_t>();
        check_copy<std::uint8_t, std::uint8_t>();
        check_copy<std::uint32_t, std::uint16_t>();
    });
    return scan::test::finish("the fixed-width kernels agree with their definitions");
}
