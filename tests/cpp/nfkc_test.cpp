// NFKC against the conformance data of UCD 17.0.0 (every line: c4 is the NFKC
// form of each of c1 to c5), and the long mark runs that the data lacks.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "database/nfkc.hpp"

#include "support/check.hpp"
#include "support/text_forms.hpp"
#include "support/utf8_entry.hpp"

namespace {

using scan::test::check;
using scan::test::failures;
using scan::test::utf8_of;

std::string nfkc(std::string_view text) {
    std::string out = "<";  // appends, keeping what is there
    scan::test::utf8_entry::append_nfkc(out, text);
    return out.substr(1);
}

std::string hex_of(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = scan::utf8::decode(text, pos);
        if (d.length == 0) return out + " <cut>";
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", unsigned(d.code_point));
        out += buf;
        pos += d.length;
    }
    return out;
}

std::u32string repeated(std::u32string unit, int times) {
    std::u32string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

void check_nfkc(const std::u32string& input, const std::u32string& expected, const char* what) {
    std::string actual = nfkc(utf8_of(input));
    check(actual == utf8_of(expected),
          std::string(what) + ": got " + hex_of(actual) + ", expected " + hex_of(utf8_of(expected)));
}

// Cases the conformance data does not reach: runs of marks longer than the
// inline buffer and the insertion-sort limit, and the empty text.
void check_long_runs() {
    check_nfkc(U"", U"", "empty text");
    check_nfkc(U"ｔｈｕｍｂｓ＿ｕｐ", U"thumbs_up", "full-width letters and low line");
    check_nfkc(U"Co\u0302te_d\u2019Ivoire", U"C\u00F4te_d\u2019Ivoire", "o and combining circumflex");
    check_nfkc(U"\u1100\u1161\u11A8", U"\uAC01", "Hangul jamo L V T");
    // 220 sorts before 230; the first acute then reaches the a past the 220 marks.
    check_nfkc(U"a" + repeated(U"\u0301\u0316", 20), U"\u00E1" + repeated(U"\u0316", 20) + repeated(U"\u0301", 19),
               "40 alternating marks after a");
    // The cedilla (202) composes first, then one acute composes onto the c with cedilla.
    check_nfkc(U"c" + repeated(U"\u0301\u0327", 100), U"\u1E09" + repeated(U"\u0327", 99) + repeated(U"\u0301", 99),
               "200 alternating marks after c");
    // Equal classes keep their order, however long the run.
    check_nfkc(U"x" + repeated(U"\u0301\u0300\u0316", 30),
               U"x" + repeated(U"\u0316", 30) + repeated(U"\u0301\u0300", 30), "stable order within one class");
    // A run with no starter before it composes with nothing.
    check_nfkc(repeated(U"\u0301\u0316", 30) + U"e\u0301",
               repeated(U"\u0316", 30) + repeated(U"\u0301", 30) + U"\u00E9", "marks at the start of the text");
    check_nfkc(repeated(U"\uAC00\u11A8", 40), repeated(U"\uAC01", 40), "Hangul LV T repeated");
    // Appending keeps what the output already holds.
    std::string out = "key:";
    scan::test::utf8_entry::append_nfkc(out, "\xEF\xBC\xA1");  // U+FF21
    check(out == "key:A", "append keeps the existing output");
}

std::u32string parse_column(const std::string& field) {
    std::u32string out;
    std::istringstream in(field);
    std::string hex;
    while (in >> hex) out.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    check_long_runs();
    if (failures) {
        std::printf("%d built-in NFKC cases failed\n", failures);
        return 1;
    }
    std::string path = std::string(argc > 1 ? argv[1] : ".") + "/unicode/ucd-17.0.0/NormalizationTest.txt";
    std::ifstream file(path);
    if (!file) {
        return scan::test::data_missing("no conformance data at " + path);
    }
    std::string line;
    int number = 0, passed = 0;
    while (std::getline(file, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        if (line.empty() || line[0] == '@') continue;
        std::vector<std::u32string> columns;
        std::istringstream fields(line);
        std::string field;
        while (columns.size() < 5 && std::getline(fields, field, ';')) columns.push_back(parse_column(field));
        if (columns.size() < 5) {
            check(false, "line " + std::to_string(number) + " has five columns");
            continue;
        }
        std::string expected = utf8_of(columns[3]);
        bool line_ok = true;
        for (int c = 0; c < 5; ++c) {
            std::string actual = nfkc(utf8_of(columns[c]));
            if (actual != expected) {
                line_ok = false;
                check(false, "line " + std::to_string(number) + ": NFKC(c" + std::to_string(c + 1) + ") is " +
                                 hex_of(actual) + ", expected " + hex_of(expected));
            }
        }
        passed += line_ok;
    }
    std::printf("%d lines of NormalizationTest.txt passed\n", passed);
    if (passed < 19000) check(false, "the conformance data holds at least 19000 lines");
    if (failures) std::printf("%d failures\n", failures);
    return failures ? 1 : 0;
}
