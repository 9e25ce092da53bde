/*
 * Defines the operations that a column function applies to its rows, and the factories that make
 * them from parsed arguments. run_rows drives an operation over a block through run_string_rows,
 * which adds nulls itself, decodes each other row and calls run. If reads_between_ascii gives
 * stops, rows that are ASCII or hold no stop go to add_plain instead, and the units that run gets
 * may leave out text at either end of the row. Each operation adds one result a row to RowResults,
 * using the Worker for scratch space, and keeps its own settings unchanged between rows.
 */
#include "columns/row_operations.hpp"

#include <type_traits>
#include <utility>

#include "columns/row_loop.hpp"
#include "queries/exact_queries.hpp"
#include "queries/name_queries.hpp"
#include "text/demojize.hpp"
#include "text/emoji_source.hpp"
#include "text/emojize.hpp"
#include "text/name_arguments.hpp"
#include "text/purely_emoji.hpp"
#include "text/replace_emoji.hpp"

namespace scan::columns {

// run_string_rows calls this only for an operation whose reads_between_ascii gives stops, so an
// operation that returns stops must override this as well.
void RowOperation::add_plain(std::string_view, RowResults&) const {
    internal_failure("a row without stops for an operation that reads whole rows");
}

void RowOperation::run_rows(const StringChunk& strings, std::size_t begin, std::size_t end, Worker& worker,
                            RowResults& out, bool keep_errors, bool stop_at_failure) const {
    // Here Operation is RowOperation itself, so kind, run and the rest are virtual calls for each
    // row. An operation that derives from it directly, as PythonString does, gets this loop.
    run_string_rows(*this, strings, begin, end, worker, out, keep_errors, stop_at_failure);
}

namespace {

// An operation of a final class Derived, whose loop over rows calls its run directly.
template <class Derived>
class RowOperationOf : public RowOperation {
public:
    using RowOperation::RowOperation;
    // Derived must be the class that inherits from this one, or the static_cast is invalid.
    // Because it is final, the compiler can bind the loop's calls to it directly; only run_rows
    // itself is then a virtual call for each block.
    void run_rows(const StringChunk& strings, std::size_t begin, std::size_t end, Worker& worker, RowResults& out,
                  bool keep_errors, bool stop_at_failure) const override {
        run_string_rows(static_cast<const Derived&>(*this), strings, begin, end, worker, out, keep_errors,
                        stop_at_failure);
    }
};

// The result string of a rewrite of the part of a row between kept_before
// and kept_after, appended as the row's.
void add_written(text::RewriteEnd end, const Status& status, std::string_view kept_before, std::string_view kept_after,
                 Worker& worker, RowResults& out) {
    // An end other than written is no result of the row's text but an internal error. The status
    // gives the message if it holds an error, and a fixed text serves otherwise.
    if (end != text::RewriteEnd::written)
        internal_failure(status.ok() ? "a rewrite of a row failed" : status.error().message.c_str());
    // The order matters, as the three parts join into one string. For a row of 12 bytes with
    // skipped_bytes 4 and tail 4, the callers pass bytes 0 to 3 and 8 to 11, and the sink holds
    // what bytes 4 to 7 became.
    out.bytes.append(kept_before);
    worker.sink.append_to(out.bytes);
    out.bytes.append(kept_after);
    out.end_string();
}

// A row without stops counts as 0, not null: only a null input row gives null.
class EmojiCount final : public RowOperationOf<EmojiCount> {
public:
    explicit EmojiCount(bool unique) : RowOperationOf(OutputKind::int64), unique_(unique) {}
    std::optional<text::Stops> reads_between_ascii() const override { return text::Stops::emoji; }
    void add_plain(std::string_view, RowResults& out) const override { out.add_number(0); }
    void run(const RowText& row, std::string_view, Worker& worker, RowResults& out, std::size_t, bool) const override {
        std::optional<std::uint64_t> count = row.units.visit([&](auto units) {
            return unique_ ? text::emoji_count(units, row.top, true) : worker.scanners.count(units, row.top);
        });
        // A count that comes back empty is also added as 0.
        out.add_number(static_cast<std::int64_t>(count.value_or(0)));
    }

private:
    bool unique_;
};

class EmojiList final : public RowOperationOf<EmojiList> {
public:
    EmojiList() : RowOperationOf(OutputKind::match_list) {}
    std::optional<text::Stops> reads_between_ascii() const override { return text::Stops::emoji; }
    void add_plain(std::string_view, RowResults& out) const override { out.end_list(); }
    void run(const RowText& row, std::string_view, Worker& worker, RowResults& out, std::size_t, bool) const override {
        row.units.visit([&](auto units) {
            // The loop below takes everything in worker.matches as this row's, so the vector,
            // shared by all rows of a worker, must hold no match of an earlier row after this
            // call.
            worker.scanners.list(units, row.top, worker.matches);
            for (const text::EmojiMatch& match : worker.matches) {
                append_utf8(units.subspan(match.start, match.end - match.start), 0x10FFFF, out.bytes);
                out.end_item();
                // Matches count from the first decoded unit, so the skipped ones are added back to
                // give places in the whole row: with 4 skipped, a match from 0 to 1 is reported as
                // 4 to 5. One item, one start and one end per match keep the three columns of the
                // struct in step.
                out.starts.push_back(static_cast<std::int64_t>(row.skipped + match.start));
                out.ends.push_back(static_cast<std::int64_t>(row.skipped + match.end));
            }
        });
        // Closes the row's list even if nothing matched, so that each row has one list, possibly
        // empty.
        out.end_list();
    }
};

// Gives the text of each first occurrence but no places, so unlike EmojiList it has no need of
// row.skipped.
class DistinctEmojiList final : public RowOperationOf<DistinctEmojiList> {
public:
    DistinctEmojiList() : RowOperationOf(OutputKind::string_list) {}
    std::optional<text::Stops> reads_between_ascii() const override { return text::Stops::emoji; }
    void add_plain(std::string_view, RowResults& out) const override { out.end_list(); }
    void run(const RowText& row, std::string_view, Worker& worker, RowResults& out, std::size_t, bool) const override {
        row.units.visit([&](auto units) {
            text::distinct_emoji_list(units, row.top, worker.firsts);
            for (const text::FirstOccurrence& first : worker.firsts) {
                append_utf8(units.subspan(first.start, first.end - first.start), 0x10FFFF, out.bytes);
                out.end_item();
            }
        });
        out.end_list();
    }
};

// Defines neither reads_between_ascii nor add_plain, as the answer depends on the whole row: ASCII
// rows must reach the query too, not be passed over. The same holds for the operations below that
// leave both out.
class IsEmoji final : public RowOperationOf<IsEmoji> {
public:
    IsEmoji() : RowOperationOf(OutputKind::boolean) {}
    void run(const RowText& row, std::string_view, Worker&, RowResults& out, std::size_t, bool) const override {
        out.add_number(row.units.visit([](auto units) { return queries::is_emoji(units); }));
    }
};

class PurelyEmoji final : public RowOperationOf<PurelyEmoji> {
public:
    PurelyEmoji() : RowOperationOf(OutputKind::boolean) {}
    void run(const RowText& row, std::string_view, Worker&, RowResults& out, std::size_t, bool) const override {
        out.add_number(row.units.visit([](auto units) { return text::purely_emoji(units); }));
    }
};

class Version final : public RowOperationOf<Version> {
public:
    Version() : RowOperationOf(OutputKind::float64) {}
    // The place at counts from the start of the block, not of the chunk: row 130 of a block that
    // begins at 128 has at 2. A failure is recorded with its error and does not throw, and the
    // loop decides whether to go on.
    void run(const RowText& row, std::string_view, Worker&, RowResults& out, std::size_t at,
             bool keep_errors) const override {
        Result<double> version = row.units.visit([](auto units) { return queries::version(units); });
        if (version.ok())
            out.add_real(version.value());
        else
            out.add_failed(kind(), at, version.error(), keep_errors);
    }
};

class EmojiStatus final : public RowOperationOf<EmojiStatus> {
public:
    EmojiStatus() : RowOperationOf(OutputKind::string) {}
    void run(const RowText& row, std::string_view, Worker&, RowResults& out, std::size_t at,
             bool keep_errors) const override {
        Result<std::string_view> status = row.units.visit([](auto units) { return queries::emoji_status(units); });
        if (status.ok())
            out.add_string(status.value());
        else
            out.add_failed(kind(), at, status.error(), keep_errors);
    }
};

// A name that is not found gives a null row, not a failure, so it cannot stop the loop as an error
// of Version or EmojiStatus can.
class GetEmojiByName final : public RowOperationOf<GetEmojiByName> {
public:
    explicit GetEmojiByName(db::Language language) : RowOperationOf(OutputKind::string), language_(language) {}
    void run(const RowText& row, std::string_view, Worker&, RowResults& out, std::size_t, bool) const override {
        std::optional<std::string_view> emoji =
            row.units.visit([&](auto units) { return queries::get_emoji_by_name(units, language_); });
        if (emoji)
            out.add_string(*emoji);
        else
            out.add_null(kind());
    }

private:
    db::Language language_;
};

// The language and delimiters go into names_ once, and the rows then only read it. A row without
// stops is its own result.
class Demojize final : public RowOperationOf<Demojize> {
public:
    Demojize(db::Language language, std::u32string opening, std::u32string closing)
        : RowOperationOf(OutputKind::string), names_(language, std::move(opening), std::move(closing)) {}
    std::optional<text::Stops> reads_between_ascii() const override { return text::Stops::selectors_too; }
    void add_plain(std::string_view bytes, RowResults& out) const override { out.add_string(bytes); }
    void run(const RowText& row, std::string_view bytes, Worker& worker, RowResults& out, std::size_t,
             bool) const override {
        Status status = Done{};
        // visit calls the lambda with a span whose unit type depends on the row, so Unit is taken
        // from the span, without its const, to choose the matching EmojiSource.
        text::RewriteEnd end = row.units.visit([&](auto units) {
            using Unit = std::remove_const_t<typename decltype(units)::element_type>;
            const std::size_t room = UnitsSink::room(text::EmojiSource<Unit>::first_room(units.size()));
            return text::demojize(units, row.top, names_, worker.sink, status, room);
        });
        // The units cover only the middle of the row; the bytes before and after go through
        // untouched. With a tail of 0, the second substr starts at the end and is empty, which is
        // allowed.
        add_written(end, status, bytes.substr(0, row.skipped_bytes), bytes.substr(bytes.size() - row.tail), worker,
                    out);
    }

private:
    text::NameInserter names_;
};

// Reads whole rows, since the names it looks for may be plain ASCII text, and a row of ASCII alone
// can still change.
class Emojize final : public RowOperationOf<Emojize> {
public:
    explicit Emojize(text::EmojizeSettings settings)
        : RowOperationOf(OutputKind::string), settings_(std::move(settings)) {
        // The delimiter is encoded once here, so that run can search the row's bytes for it. In
        // valid UTF-8 a match cannot begin in the middle of a character, so the byte search finds
        // what a search by code points would.
        append_utf8(std::span<const std::uint32_t>(opening_units_), 0x10FFFF, opening_);
    }
    void run(const RowText& row, std::string_view bytes, Worker& worker, RowResults& out, std::size_t,
             bool) const override {
        // Without an opening delimiter a row holds no name, and is its own result.
        if (bytes.find(opening_) == std::string_view::npos) {
            out.add_string(bytes);
            return;
        }
        Status status = Done{};
        text::RewriteEnd end =
            row.units.visit([&](auto units) { return text::emojize(units, row.top, settings_, worker.sink, status); });
        // Nothing was skipped at either end, so the sink holds the complete row and both kept
        // parts are empty.
        add_written(end, status, {}, {}, worker, out);
    }

private:
    text::EmojizeSettings settings_;
    // Initialised from settings_, so it must stay declared after it: members are built in the
    // order of declaration, and the constructor's body then encodes these units.
    std::vector<std::uint32_t> opening_units_{settings_.opening.begin(), settings_.opening.end()};
    std::string opening_;  // the opening delimiter's UTF-8
};

class ReplaceEmoji final : public RowOperationOf<ReplaceEmoji> {
public:
    explicit ReplaceEmoji(std::u32string replacement)
        : RowOperationOf(OutputKind::string),
          replacement_(replacement.begin(), replacement.end()),
          inserter_(AnyUnits(std::span<const std::uint32_t>(replacement_))) {}
    std::optional<text::Stops> reads_between_ascii() const override { return text::Stops::selectors_too; }
    void add_plain(std::string_view bytes, RowResults& out) const override { out.add_string(bytes); }
    void run(const RowText& row, std::string_view bytes, Worker& worker, RowResults& out, std::size_t,
             bool) const override {
        Status status = Done{};
        text::RewriteEnd end = row.units.visit(
            [&](auto units) { return text::replace_emoji(units, row.top, inserter_, worker.sink, status); });
        add_written(end, status, bytes.substr(0, row.skipped_bytes), bytes.substr(bytes.size() - row.tail), worker,
                    out);
    }

private:
    std::vector<std::uint32_t> replacement_;
    // Built from a span over replacement_, which must therefore be declared before it.
    text::FixedInserter inserter_;
};

}  // namespace

// These factories take no argument that could be wrong and so return the operation itself; those
// that parse a language or a variant return a Result.
std::unique_ptr<RowOperation> emoji_count_operation(bool unique) { return std::make_unique<EmojiCount>(unique); }
std::unique_ptr<RowOperation> emoji_list_operation() { return std::make_unique<EmojiList>(); }
std::unique_ptr<RowOperation> distinct_emoji_list_operation() { return std::make_unique<DistinctEmojiList>(); }
std::unique_ptr<RowOperation> is_emoji_operation() { return std::make_unique<IsEmoji>(); }
std::unique_ptr<RowOperation> purely_emoji_operation() { return std::make_unique<PurelyEmoji>(); }
std::unique_ptr<RowOperation> version_operation() { return std::make_unique<Version>(); }
std::unique_ptr<RowOperation> emoji_status_operation() { return std::make_unique<EmojiStatus>(); }

// The language is parsed before any row is seen, so a bad one fails the whole call once instead of
// every row.
Result<std::unique_ptr<RowOperation>> get_emoji_by_name_operation(std::u32string_view language) {
    Result<db::Language> parsed = text::parse_language_argument(language);
    if (!parsed.ok()) return parsed.error();
    // Converted to a pointer to the base by hand, as the Result holds a unique_ptr<RowOperation>.
    return std::unique_ptr<RowOperation>(std::make_unique<GetEmojiByName>(parsed.value()));
}

Result<std::unique_ptr<RowOperation>> demojize_operation(std::u32string_view language, std::u32string opening,
                                                         std::u32string closing) {
    Result<db::Language> parsed = text::parse_language_argument(language);
    if (!parsed.ok()) return parsed.error();
    return std::unique_ptr<RowOperation>(
        std::make_unique<Demojize>(parsed.value(), std::move(opening), std::move(closing)));
}

// Language, delimiters and variant are checked together by parse_emojize_settings, whose error is
// returned as it is; without one, the settings are moved into the operation.
Result<std::unique_ptr<RowOperation>> emojize_operation(std::u32string_view language, std::u32string opening,
                                                        std::u32string closing,
                                                        std::optional<std::u32string_view> variant) {
    Result<text::EmojizeSettings> settings =
        text::parse_emojize_settings(language, text::Delimiters{std::move(opening), std::move(closing)}, variant);
    if (!settings.ok()) return settings.error();
    return std::unique_ptr<RowOperation>(std::make_unique<Emojize>(std::move(settings.value())));
}

std::unique_ptr<RowOperation> replace_emoji_operation(std::u32string replacement) {
    return std::make_unique<ReplaceEmoji>(std::move(replacement));
}

}  // namespace scan::columns
