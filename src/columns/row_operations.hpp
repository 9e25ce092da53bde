#pragma once

// Each column function as an operation on one row: the row's text in its
// fixed-width form (utf8_rows.hpp) in, its result (row_results.hpp) out,
// through the same text and query operations as the module functions, so
// that a row's result is the one the function gives the str of the row.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/row_results.hpp"
#include "columns/string_chunk.hpp"
#include "columns/units_sink.hpp"
#include "columns/utf8_rows.hpp"
#include "text/emoji_scanner.hpp"
#include "text/listing.hpp"
#include "text/reused_scanners.hpp"

namespace scan::columns {

// What one thread keeps from row to row.
struct Worker {
    RowDecoder decoder;
    UnitsSink sink;
    std::vector<text::EmojiMatch> matches;
    std::vector<text::FirstOccurrence> firsts;
    text::ReusedScanners scanners;
};

class RowOperation {
public:
    explicit RowOperation(OutputKind kind) : kind_(kind) {}
    virtual ~RowOperation() = default;

    OutputKind kind() const { return kind_; }

    // Where the operation reads only the part of a row that its scan can see
    // (utf8_rows.hpp) and gives the result of the whole row, the stops of
    // its scan; nothing where it reads the whole row.
    virtual std::optional<text::Stops> reads_between_ascii() const { return std::nullopt; }

    // For such an operation: appends the result of a row that holds no stop,
    // and so nothing its scan sees (an ASCII row among them).
    virtual void add_plain(std::string_view bytes, RowResults& out) const;

    // Whether the operation runs Python code, and so needs the interpreter
    // held, on the calling thread; its failure (ErrorKind::python_raised,
    // with the exception set) ends the whole call.
    virtual bool calls_python() const { return false; }

    // Appends the result of a row; an error of the row (an argument the
    // function refuses) is appended as failed, with its error kept when
    // keep_errors. row is the row's index within its block.
    virtual void run(const RowText& text, std::string_view bytes, Worker& worker, RowResults& out, std::size_t row,
                     bool keep_errors) const = 0;

    // Appends the results of rows [begin, end) of strings, through run; stops
    // at the first row that cannot be read (out.faulted), and, when
    // stop_at_failure, at the first failed row whose error is kept. The
    // operations of this layer run their own copy, with run inlined.
    virtual void run_rows(const StringChunk& strings, std::size_t begin, std::size_t end, Worker& worker,
                          RowResults& out, bool keep_errors, bool stop_at_failure) const;

private:
    OutputKind kind_;
};

// The operations, with arguments that their module functions have checked.
std::unique_ptr<RowOperation> emoji_count_operation(bool unique);
std::unique_ptr<RowOperation> emoji_list_operation();
std::unique_ptr<RowOperation> distinct_emoji_list_operation();
std::unique_ptr<RowOperation> is_emoji_operation();
std::unique_ptr<RowOperation> purely_emoji_operation();
std::unique_ptr<RowOperation> version_operation();
std::unique_ptr<RowOperation> emoji_status_operation();
// Each returns a ValueError for an argument it refuses (the same as the module's).
Result<std::unique_ptr<RowOperation>> get_emoji_by_name_operation(std::u32string_view language);
Result<std::unique_ptr<RowOperation>> demojize_operation(std::u32string_view language, std::u32string opening,
                                                         std::u32string closing);
Result<std::unique_ptr<RowOperation>> emojize_operation(std::u32string_view language, std::u32string opening,
                                                        std::u32string closing,
                                                        std::optional<std::u32string_view> variant);
// replace_emoji with a fixed text (the empty one for None).
std::unique_ptr<RowOperation> replace_emoji_operation(std::u32string replacement);

}  // namespace scan::columns
