/*
 * Builds a table that pairs each column operation with a way to compute the same result for one
 * row of UTF-8 text. An entry's factory makes the operation, while its reference goes through the
 * UTF-8 entry or runs a query on the row's narrowest units. References keep nothing between rows,
 * so they can be called in any order. Errors in fixed arguments end the run, whereas errors that
 * depend on a row become nulls, with their message given by a separate function.
 */
#include "support/column_functions.hpp"

#include <cstdint>
#include <utility>

#include "queries/exact_queries.hpp"
#include "queries/name_queries.hpp"
#include "support/check.hpp"
#include "support/utf8_entry.hpp"
#include "text/name_arguments.hpp"

namespace scan::test {
namespace {

using namespace columns;
using arrow::Null;
using arrow::Rows;
using arrow::Value;
namespace entry = utf8_entry;

// Takes the result by value, so moving out of it leaves nothing of the caller's changed. An error
// aborts the run, so this suits only calls that must succeed; version and emoji_status, which may
// fail for a row, test ok() themselves.
template <class T>
T value_of(Result<T> result) {
    SCAN_REQUIRE(result.ok());
    return std::move(result.value());
}

std::string encode_units(std::u32string_view code_points) {
    std::vector<std::uint32_t> units(code_points.begin(), code_points.end());
    return entry::encode(units);
}

// Ignores the emoji it is given and appends the same text for each one, reporting success every
// time.
class FixedReplacer final : public entry::Replacer {
public:
    explicit FixedReplacer(std::string text) : text_(std::move(text)) {}
    Status append_replacement(std::string_view, std::string& out) override {
        out += text_;
        return Done{};
    }

private:
    std::string text_;
};

}  // namespace

std::vector<ColumnFunction> column_functions() {
    // Captures nothing, so the entries below can copy it and outlive this function. The units it
    // returns are a temporary that lasts until the end of the calling expression.
    auto units = [](std::string_view text) { return entry::NarrowestUnits(text); };
    std::vector<ColumnFunction> out;
    // The cast selects the std::int64_t alternative of Value exactly, whatever integer type the
    // count has.
    out.push_back({"emoji_count", [] { return emoji_count_operation(false); },
                   [](std::string_view t) { return Value(static_cast<std::int64_t>(entry::count_emoji(t))); }});
    out.push_back(
        {"emoji_count(unique)", [] { return emoji_count_operation(true); },
         [](std::string_view t) { return Value(static_cast<std::int64_t>(entry::count_distinct_emoji(t))); }});
    out.push_back({"emoji_list", emoji_list_operation, [](std::string_view t) {
                       // Match positions count code points, not bytes, so each emoji is cut from
                       // the decoded text and encoded again. For "a" followed by U+1F600 the match
                       // is 1 to 2, though the emoji fills bytes 1 to 5 of the UTF-8.
                       const std::u32string code_points = entry::decode(t);
                       arrow::MatchList matches;
                       for (const auto& m : entry::emoji_matches(t))
                           matches.push_back(
                               {encode_units(std::u32string_view(code_points).substr(m.start, m.end - m.start)),
                                static_cast<std::int64_t>(m.start), static_cast<std::int64_t>(m.end)});
                       return Value(matches);
                   }});
    out.push_back({"distinct_emoji_list", distinct_emoji_list_operation,
                   [](std::string_view t) { return Value(entry::distinct_emoji_texts(t)); }});
    out.push_back({"is_emoji", is_emoji_operation, [units](std::string_view t) {
                       return Value(units(t).visit([](auto span) { return queries::is_emoji(span); }));
                   }});
    out.push_back(
        {"purely_emoji", purely_emoji_operation, [](std::string_view t) { return Value(entry::purely_emoji(t)); }});
    out.push_back({"version", version_operation,
                   [units](std::string_view t) {
                       Result<double> v = units(t).visit([](auto span) { return queries::version(span); });
                       return v.ok() ? Value(v.value()) : Value(Null{});
                   },
                   [units](std::string_view t) -> std::optional<std::string> {
                       // Runs the same query as the reference above, so a row has a message
                       // exactly when its reference value is null.
                       Result<double> v = units(t).visit([](auto span) { return queries::version(span); });
                       if (v.ok()) return std::nullopt;
                       return v.error().message;
                   }});
    out.push_back({"emoji_status", emoji_status_operation,
                   [units](std::string_view t) {
                       // The view is read after the temporary units are gone, so it must not point
                       // into them; the value returned holds its own copy.
                       Result<std::string_view> s =
                           units(t).visit([](auto span) { return queries::emoji_status(span); });
                       return s.ok() ? Value(std::string(s.value())) : Value(Null{});
                   },
                   [units](std::string_view t) -> std::optional<std::string> {
                       Result<std::string_view> s =
                           units(t).visit([](auto span) { return queries::emoji_status(span); });
                       if (s.ok()) return std::nullopt;
                       return s.error().message;
                   }});
    // Each pass has its own string, and the lambdas capture it and the parsed language by value
    // because they are called after the loop has ended.
    for (const std::u32string language : {U"en", U"alias"}) {
        const std::string name = language == U"en" ? "en" : "alias";
        Result<db::Language> parsed = text::parse_language_argument(language);
        SCAN_REQUIRE(parsed.ok());
        const db::Language selected = parsed.value();
        out.push_back({"get_emoji_by_name(" + name + ")",
                       [language] { return value_of(get_emoji_by_name_operation(language)); },
                       [units, selected](std::string_view t) {
                           // A name that is not found is a plain null and no error, so this entry
                           // sets no row_error.
                           std::optional<std::string_view> e =
                               units(t).visit([&](auto span) { return queries::get_emoji_by_name(span, selected); });
                           return e ? Value(std::string(*e)) : Value(Null{});
                       }});
    }
    // Arguments are written twice, as UTF-32 for the operation and as UTF-8 for the reference;
    // change both together, or the two sides compute different things.
    out.push_back({"demojize", [] { return value_of(demojize_operation(U"en", U":", U":")); },
                   [](std::string_view t) {
                       return Value(value_of(entry::demojize(t, "en", {":", ":"})));
                   }});
    // The bytes E2 9D A4 are U+2764, the closing delimiter passed to the operation. It lies above
    // 0xFF, so a row of one-byte units can get a result that needs wider ones.
    out.push_back({"demojize(ja, <<, \xE2\x9D\xA4)",
                   [] { return value_of(demojize_operation(U"ja", U"<<", U"\u2764")); },
                   [](std::string_view t) {
                       return Value(value_of(entry::demojize(t, "ja", {"<<", "\xE2\x9D\xA4"})));
                   }});
    out.push_back({"emojize", [] { return value_of(emojize_operation(U"en", U":", U":", std::nullopt)); },
                   [](std::string_view t) {
                       return Value(value_of(entry::emojize(t, "en", {":", ":"}, std::nullopt)));
                   }});
    out.push_back({"emojize(alias, emoji_type)",
                   [] { return value_of(emojize_operation(U"alias", U":", U":", U"emoji_type")); },
                   [](std::string_view t) {
                       return Value(value_of(entry::emojize(t, "alias", {":", ":"}, "emoji_type")));
                   }});
    // With an empty replacement the value is still a string, possibly an empty one, and not a
    // null.
    out.push_back({"replace_emoji", [] { return replace_emoji_operation(U""); },
                   [](std::string_view t) {
                       FixedReplacer none("");
                       return Value(value_of(entry::replace_emoji(t, none)));
                   }});
    // The replacement mixes UTF-8 lengths: 1, 2, 4 and 1 bytes, so 8 bytes for 4 code points.
    out.push_back({"replace_emoji(<\xC3\xA9\xF0\x9F\x98\x80>)",
                   [] { return replace_emoji_operation(U"<\u00E9\U0001F600>"); },
                   [](std::string_view t) {
                       FixedReplacer text("<\xC3\xA9\xF0\x9F\x98\x80>");
                       return Value(value_of(entry::replace_emoji(t, text)));
                   }});
    return out;
}

std::vector<Value> reference_values(const ColumnFunction& function, const Rows& rows) {
    std::vector<Value> out;
    out.reserve(rows.size());
    // A null row never reaches the reference, while an empty string does. One value is added per
    // row, so values and rows share their indices.
    for (const auto& row : rows) out.push_back(row ? function.reference(*row) : Value(Null{}));
    return out;
}

}  // namespace scan::test
