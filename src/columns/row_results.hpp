#pragma once

// What a column function gives each row, gathered a block of rows at a time
// by the thread that runs the block, before the blocks are joined into one
// Arrow array (column_output.hpp). Every per-row vector has one entry per
// row, null rows included, so a block's results can also be read by row:
// the results of a dictionary's values are read so, once for each row that
// refers to one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "columns/string_chunk.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"

namespace scan::columns {

// The Arrow type of a function's results.
enum class OutputKind : std::uint8_t {
    int64,        // "l"
    boolean,      // "b"
    float64,      // "g"
    string,       // "u", or "U" for a large input
    string_list,  // list of string
    match_list,   // list of struct<emoji: string, match_start: int64, match_end: int64>
};

enum class RowState : std::uint8_t { null, value, failed };

struct RowResults {
    std::vector<RowState> states;
    std::vector<std::int64_t> numbers;      // int64 and boolean results
    std::vector<double> reals;              // float64 results
    std::string bytes;                      // the UTF-8 of every string, back to back
    std::vector<std::int64_t> string_ends;  // per row (string), or per item (lists): its end in bytes
    std::vector<std::int64_t> item_ends;    // lists: per row, the end of its items
    std::vector<std::int64_t> starts;       // match_list: per item
    std::vector<std::int64_t> ends;
    // Rows (within the block) whose result is an error, with it; and the
    // first row that could not be read. A block that stops at either leaves
    // the rows after it out.
    std::vector<std::pair<std::size_t, Error>> failures;
    std::size_t nulls = 0;  // rows whose state is not a value
    bool faulted = false;
    FaultAt fault{0, RowFault::invalid_utf8};

    void clear();
    std::size_t size() const { return states.size(); }

    void add_null(OutputKind kind);
    void add_failed(OutputKind kind, std::size_t row, Error error, bool keep_error);
    SCAN_ALWAYS_INLINE void add_number(std::int64_t value) {
        states.push_back(RowState::value);
        numbers.push_back(value);
    }
    SCAN_ALWAYS_INLINE void add_real(double value) {
        states.push_back(RowState::value);
        reals.push_back(value);
    }
    // A string row, whose bytes are appended to bytes already.
    SCAN_ALWAYS_INLINE void end_string() {
        states.push_back(RowState::value);
        string_ends.push_back(static_cast<std::int64_t>(bytes.size()));
    }
    SCAN_ALWAYS_INLINE void add_string(std::string_view text) {
        bytes.append(text);
        end_string();
    }
    // An item of a list, whose bytes are appended already.
    SCAN_ALWAYS_INLINE void end_item() { string_ends.push_back(static_cast<std::int64_t>(bytes.size())); }
    SCAN_ALWAYS_INLINE void end_list() {
        states.push_back(RowState::value);
        item_ends.push_back(static_cast<std::int64_t>(string_ends.size()));
    }

    // Appends row of values (a block's results read by row) as the next row.
    void add_copy(OutputKind kind, const RowResults& values, std::size_t row);
};

}  // namespace scan::columns
