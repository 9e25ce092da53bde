// The character properties and how messages quote text, by cases and against the UCD
// files themselves.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "database/unicode_properties.hpp"
#include "support/character_properties.hpp"

#include "support/check.hpp"
#include "support/utf8_entry.hpp"

namespace {

using scan::db::GeneralCategory;

using scan::test::check;
using scan::test::failures;

// The format pads to at least four digits and never cuts, so U+0041 and U+10FFFF both read as
// usual. The largest value asked here, 0xFFFFFFFF, takes ten characters and the final NUL, which
// fits the 16.
std::string hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    return buf;
}

// Fixed cases that need no data file, so they run even where the UCD is absent.
void check_categories() {
    struct Case {
        char32_t cp;
        GeneralCategory category;
    };
    // Several rows sit on edges. U+AC00 and U+D7A3 are the two ends of the Hangul syllables.
    // U+10FFFD is the last private-use character, while U+10FFFF is a noncharacter and so Cn. The
    // last two rows lie beyond Unicode, where the lookup must still answer Cn.
    const Case cases[] = {
        {U'A', GeneralCategory::Lu},     {U'a', GeneralCategory::Ll},     {U'0', GeneralCategory::Nd},
        {U' ', GeneralCategory::Zs},     {0x00A0, GeneralCategory::Zs},   {0x0000, GeneralCategory::Cc},
        {0x0301, GeneralCategory::Mn},   {0x200B, GeneralCategory::Cf},   {0x2028, GeneralCategory::Zl},
        {0x2029, GeneralCategory::Zp},   {0xD800, GeneralCategory::Cs},   {0xE000, GeneralCategory::Co},
        {0x10FFFD, GeneralCategory::Co}, {0x0378, GeneralCategory::Cn},   {0x4E00, GeneralCategory::Lo},
        {0xAC00, GeneralCategory::Lo},   {0xD7A3, GeneralCategory::Lo},   {0x1F44D, GeneralCategory::So},
        {0x01C5, GeneralCategory::Lt},   {0x2160, GeneralCategory::Nl},   {0x00B2, GeneralCategory::No},
        {0x10FFFF, GeneralCategory::Cn}, {0x110000, GeneralCategory::Cn}, {0xFFFFFFFF, GeneralCategory::Cn},
    };
    for (const Case& c : cases)
        check(scan::test::general_category(c.cp) == c.category,
              "general_category(" + hex(c.cp) + ") is " + std::string(scan::test::category_name(c.category)));
    // 0x110000 is the first value past the code space: the yes-or-no properties must be false
    // there and the combining class 0.
    check(!scan::test::is_alphabetic(0x110000) && !scan::test::is_grapheme_extend(0x110000) &&
              !scan::db::is_name_char(0x110000) && scan::test::canonical_combining_class(0x110000) == 0,
          "beyond U+10FFFF no property holds");
}

void check_name_chars() {
    // The listed characters, a sample of the alphanumeric ones, and close neighbours that are not listed.
    const char32_t name_chars[] = {
        U'A',   U'z',   U'0',   U'9',   0x00E9, 0x0436, 0x30A4, 0x4E00, 0x0661, 0x2160, 0x00B2, 0x21,
        0x23,   0x26,   0x28,   0x29,   0x2A,   0x2B,   0x2C,   0x2D,   0x2E,   0x2F,   0x5F,   0x00AB,
        0x00BB, 0x0300, 0x0301, 0x0302, 0x0303, 0x0306, 0x0308, 0x030A, 0x0327, 0x064B, 0x064E, 0x064F,
        0x0650, 0x0653, 0x0654, 0x0655, 0x2019, 0x201C, 0x201D, 0x3099, 0x309A, 0x30FB,
    };
    // Many of these sit beside a listed character, so a range drawn one too wide fails here: 0x24
    // and 0x25 lie between the listed 0x23 and 0x26, 0x0304 follows 0x0303, and 0x2018 precedes
    // 0x2019.
    const char32_t not_name_chars[] = {
        U' ',   U':',   U'\'',  U'"',   0x24,   0x25,   0x3B,   0x3C,    0x3F,   0x40,   0x5B,
        0x5C,   0x5E,   0x60,   0x7B,   0x7E,   0x00,   0x0A,   0x7F,    0x00A0, 0x0304, 0x0307,
        0x2018, 0x201E, 0xFE0F, 0xFE0E, 0x200D, 0x200B, 0xFF3F, 0x1F44D, 0x2764, 0x3000,
    };
    for (char32_t cp : name_chars) check(scan::db::is_name_char(cp), hex(cp) + " is a name character");
    for (char32_t cp : not_name_chars) check(!scan::db::is_name_char(cp), hex(cp) + " is not a name character");
}

void check_quoted_texts() {
    struct Case {
        std::string_view text;
        std::string_view quoted;
    };
    // Two rows depend on how C++ reads literals. The text with a NUL gives its length, 3, since a
    // view made from the bare literal would end at the NUL. The "b" after \x8B stands in a literal
    // of its own, because b is a hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"", "\"\""},
        {"EN", "\"EN\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"\t\r\n", "\"\\t\\r\\n\""},
        {std::string_view("a\0b", 3), "\"a\\0b\""},
        {"it's", "\"it's\""},
        {"e\xCC\x81", "\"e\\u{301}\""},  // U+0301, Grapheme_Extend
        {"a\xE2\x80\x8B"
         "b",
         "\"a\\u{200b}b\""},                      // U+200B, Cf
        {"\xC2\xA0", "\"\\u{a0}\""},              // U+00A0, Zs
        {"\xE3\x80\x80", "\"\\u{3000}\""},        // U+3000, Zs
        {"a b", "\"a b\""},                       // U+0020 stays
        {"\x01\x7F", "\"\\u{1}\\u{7f}\""},        // Cc without a short escape
        {"\xE2\x80\xA8", "\"\\u{2028}\""},        // Zl
        {"\xEF\xB8\x8F", "\"\\u{fe0f}\""},        // variation selector: Grapheme_Extend
        {"\xE2\x80\x8D", "\"\\u{200d}\""},        // ZWJ: Cf
        {"\xEE\x80\x80", "\"\\u{e000}\""},        // Co
        {"\xCD\xB8", "\"\\u{378}\""},             // Cn
        {"\xF4\x8F\xBF\xBF", "\"\\u{10ffff}\""},  // Cn, the last code point
        {"\xD0\xB6\xE3\x82\xA4\xF0\x9F\x91\x8D", "\"\xD0\xB6\xE3\x82\xA4\xF0\x9F\x91\x8D\""},  // other scripts, emoji
        {"TEXT_TYPE", "\"TEXT_TYPE\""},
    };
    for (const Case& c : cases) {
        std::string actual = scan::test::utf8_entry::quoted_text(c.text);
        check(actual == c.quoted, "quoted_text gives " + std::string(c.quoted) + ", not " + actual);
    }
}

// Empty fields between separators are kept, so field numbers stay those of the file. An empty line
// gives no fields, and a separator at the very end adds none: "a;;b;" gives "a", "" and "b".
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, sep)) fields.push_back(field);
    return fields;
}

// Tries the values from 0 to Co in turn, so Co has to stay the highest enumerator for each name to
// be found. An unknown name counts as a failure and becomes Cn, which lets the reading go on.
GeneralCategory category_of_name(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(GeneralCategory::Co); ++i) {
        auto category = static_cast<GeneralCategory>(i);
        if (scan::test::category_name(category) == name) return category;
    }
    check(false, "known category name " + name);
    return GeneralCategory::Cn;
}

struct Expected {
    GeneralCategory category;
    int combining_class;
};

// What UnicodeData.txt says of every code point: its lines, the First/Last
// ranges, and Cn with class 0 for what it does not list.
class UnicodeData {
public:
    // Appends the lines in file order and doesn't sort them; of() relies on the file being in
    // ascending order. False means that the file could not be opened or held no usable line.
    bool read(const std::string& path) {
        std::ifstream file(path);
        if (!file) return false;
        std::string line;
        while (std::getline(file, line)) {
            auto fields = split(line, ';');
            // Fields 0, 2 and 3 are read below without further checks, so shorter lines, blank
            // ones included, have to be dropped here.
            if (fields.size() < 4) continue;
            Line entry{static_cast<char32_t>(std::stoul(fields[0], nullptr, 16)),
                       0,
                       {category_of_name(fields[2]), std::stoi(fields[3])}};
            entry.last = entry.first;
            // A large range takes two neighbouring lines, "4E00;<CJK Ideograph, First>" and its ",
            // Last>" partner. The second only moves the end of the entry just stored, whose
            // category and class stand for the whole range.
            if (fields[1].find(", Last>") != std::string::npos && !lines_.empty()) {
                lines_.back().last = entry.first;
                continue;
            }
            lines_.push_back(entry);
        }
        return !lines_.empty();
    }

    // Binary search over the half-open span from lo to hi, which needs entries that ascend and
    // don't overlap. U+5000 lies within the entry that begins at U+4E00 and gets its values; a
    // code point in a gap between entries empties the span and falls through to Cn.
    Expected of(char32_t cp) const {
        for (std::size_t lo = 0, hi = lines_.size(); lo < hi;) {
            std::size_t mid = (lo + hi) / 2;
            if (cp < lines_[mid].first)
                hi = mid;
            else if (cp > lines_[mid].last)
                lo = mid + 1;
            else
                return lines_[mid].expected;
        }
        return {GeneralCategory::Cn, 0};
    }

    // Every 97th line and every range, with their neighbours on both sides.
    std::vector<char32_t> samples() const {
        std::vector<char32_t> cps;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            if (i % 97 != 0 && l.first == l.last) continue;
            // The neighbours test where an entry stops. For U+0000, first - 1 wraps to 0xFFFFFFFF
            // and the bound below drops it. An entry of one code point adds that code point twice,
            // so the sample count includes repeats.
            for (char32_t cp : {char32_t(l.first - 1), l.first, l.last, char32_t(l.last + 1)})
                if (cp < 0x110000) cps.push_back(cp);
        }
        return cps;
    }

private:
    // Both ends are inclusive, and equal for a line that names a single code point.
    struct Line {
        char32_t first, last;
        Expected expected;
    };
    std::vector<Line> lines_;
};

// Returns how many samples were compared, not how many agreed; disagreements are counted by check.
// Zero tells main that the file gave nothing to compare.
int check_against_unicode_data(const std::string& folder) {
    UnicodeData data;
    if (!data.read(folder + "/UnicodeData.txt")) return 0;
    auto samples = data.samples();
    for (char32_t cp : samples) {
        Expected e = data.of(cp);
        check(scan::test::general_category(cp) == e.category,
              "general_category(" + hex(cp) + ") is " + std::string(scan::test::category_name(e.category)));
        check(scan::test::canonical_combining_class(cp) == e.combining_class,
              "canonical_combining_class(" + hex(cp) + ") is " + std::to_string(e.combining_class));
    }
    return static_cast<int>(samples.size());
}

// The first and last code point of every Alphabetic and Grapheme_Extend range.
int check_against_core_properties(const std::string& folder) {
    std::ifstream file(folder + "/DerivedCoreProperties.txt");
    if (!file) return 0;
    int count = 0;
    std::string line;
    while (std::getline(file, line)) {
        // Without a '#', find gives npos and the whole line stays. A line that is only a comment
        // becomes empty, splits into no fields and is skipped below.
        line = line.substr(0, line.find('#'));
        auto fields = split(line, ';');
        if (fields.size() < 2) continue;
        std::string property = fields[1];
        property.erase(0, property.find_first_not_of(' '));
        // For a blank field the search gives npos, and npos + 1 wraps to 0, so the erase is still
        // valid and leaves an empty name.
        property.erase(property.find_last_not_of(' ') + 1);
        bool alphabetic = property == "Alphabetic";
        if (!alphabetic && property != "Grapheme_Extend") continue;
        std::string range = fields[0];
        auto dots = range.find("..");
        // "0041..005A" gives 0x41 and 0x5A. Without dots, substr takes the whole field and last
        // equals first. The blanks that pad the field end the number for stoul.
        char32_t first = static_cast<char32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
        char32_t last =
            dots == std::string::npos ? first : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
        // A range of one code point is tested and counted twice, so the count is two for each
        // matching line.
        for (char32_t cp : {first, last}) {
            bool actual = alphabetic ? scan::test::is_alphabetic(cp) : scan::test::is_grapheme_extend(cp);
            check(actual, hex(cp) + " has " + property);
            // Alphabetic characters must all be name characters, which ties the database's own
            // table to the UCD file and not just the test's property functions.
            if (alphabetic) check(scan::db::is_name_char(cp), hex(cp) + " (Alphabetic) is a name character");
            ++count;
        }
    }
    return count;
}

}  // namespace

// The optional argument is the directory that holds unicode/; without it, the current directory is
// used.
int main(int argc, char** argv) {
    check_categories();
    check_name_chars();
    check_quoted_texts();
    std::string folder = std::string(argc > 1 ? argv[1] : ".") + "/unicode/ucd-17.0.0";
    int sampled = check_against_unicode_data(folder);
    int ranges = check_against_core_properties(folder);
    // Failures are reported before missing data, so a broken fixed case is not hidden on a machine
    // without the UCD files.
    if (failures) {
        std::printf("%d failures\n", failures);
        return 1;
    }
    // Either file giving nothing is enough to report missing data, since the cross-check would
    // then be only half done.
    if (sampled == 0 || ranges == 0) {
        return scan::test::data_missing("no UCD files in " + folder + " to cross-check against");
    }
    std::printf(
        "cases passed; %d code points of UnicodeData.txt and %d range ends of "
        "DerivedCoreProperties.txt agree\n",
        sampled, ranges);
    return 0;
}
