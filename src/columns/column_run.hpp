#pragma once

// Running a row operation over a chunk of a column: the rows cut into
// blocks, which the calling thread and, for a large chunk, helper threads
// take in turn, with the interpreter released; each block's results are
// joined into the chunk's arrays in row order as soon as every block before
// it is, so that at most a few blocks per thread wait in memory. The calling
// thread looks for signals between its blocks, at least every few
// milliseconds; a signal's exception (Ctrl-C) ends the run, as does the
// first failure in row order. No thread outlives the run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "columns/column_output.hpp"
#include "columns/row_operations.hpp"
#include "columns/string_chunk.hpp"
#include "common/result.hpp"

namespace scan::columns {

// The rows of a chunk: its strings, or a dictionary's values through the
// chunk's indices.
struct ChunkRows {
    const StringChunk* strings = nullptr;  // the rows, or the dictionary's values
    const IndexChunk* indices = nullptr;   // for a dictionary-encoded chunk

    std::size_t size() const { return indices ? indices->size() : strings->size(); }
};

struct RunSettings {
    std::size_t threads = 0;        // 0: as many as pay, up to the cores the process may use
    bool raise_row_errors = false;  // a row's error ends the run, else the row is null
};

// Why a run gave no result.
struct RunFailure {
    enum class What : std::uint8_t {
        row_error,         // the function refused a row's value: error, at row
        fault,             // a row could not be read: fault, at row
        dictionary_fault,  // a dictionary value could not be read: fault, at value row
        overflow,          // the results outgrow the 32-bit offsets of the chunk's type
        python,            // Python code raised, or a signal's handler did: the exception is set
    };
    What what;
    std::int64_t row = 0;  // within the chunk
    Error error = Error::python_raised();
    RowFault fault = RowFault::invalid_utf8;
};

struct ChunkRun {
    std::shared_ptr<ChunkOutput> output;  // when no failure
    std::optional<RunFailure> failure;
};

// What a run needs of the interpreter of its caller, which the run itself
// does not use: the column module gives the interpreter's, a test none.
class Caller {
public:
    virtual ~Caller() = default;
    // Lets other threads run the interpreter while this one works, and takes it back.
    virtual void release() = 0;
    virtual void reacquire() = 0;
    // Between blocks, with the interpreter released: whether a signal's
    // handler raised (the exception is then set), which ends the run. Called
    // often; the caller looks at most every few milliseconds.
    virtual bool interrupted() = 0;
};

// Runs operation over rows, whose offsets and views have passed their
// check. The caller holds the interpreter on entry and on return; the run
// releases it unless the operation calls Python.
ChunkRun run_chunk(const ChunkRows& rows, const RowOperation& operation, OutputType type, RunSettings settings,
                   Caller& caller);

// StringChunk::check of strings, its parts checked side by side, on as many
// threads as a run of its rows would take: it is a pass over every row's
// offsets or view, before any row is read, that would otherwise run alone.
std::optional<FaultAt> check_rows(const StringChunk& strings, RunSettings settings);

// The cores that the process may run on.
std::size_t available_cores();

}  // namespace scan::columns
