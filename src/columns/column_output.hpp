#pragma once

// The results of a column function as Arrow arrays: each chunk's blocks of
// row results joined in row order into the buffers of one array, and
// exported through the C data interface as often as a consumer asks. An
// export shares the buffers and keeps them alive until its last array is
// released, on any thread, with no interpreter needed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/arrow_interface.hpp"
#include "columns/row_results.hpp"

namespace scan::columns {

// A growable block of bytes, kept by malloc so that a large one grows by
// remapping its pages rather than by a copy.
class Bytes {
public:
    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes();

    void append(const void* data, std::size_t size);
    // size bytes more, zeroed; returns where they start.
    unsigned char* extend(std::size_t size);
    unsigned char* data() { return data_; }
    // Never null, so that every buffer of an export is a real one.
    const unsigned char* data() const;
    std::size_t size() const { return size_; }

private:
    void reserve(std::size_t capacity);

    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The type of every chunk of a result.
struct OutputType {
    OutputKind kind = OutputKind::int64;
    bool large = false;  // 64-bit offsets
};

// One chunk of results, built by appending blocks of rows in order.
class ChunkOutput {
public:
    ChunkOutput(OutputType type, std::size_t rows);

    // Appends a block's rows, which must be its rows in order; false when the
    // result outgrows the 32-bit offsets of its type.
    bool append(const RowResults& block);

    std::int64_t length() const { return length_; }
    void export_array(ArrowArray* out, std::shared_ptr<const ChunkOutput> self) const;

private:
    template <class Offset>
    bool append_ends(Bytes& offsets, const std::vector<std::int64_t>& ends, std::size_t from, std::size_t count,
                     std::int64_t base);
    bool append_ends(Bytes& offsets, const std::vector<std::int64_t>& ends, std::size_t from, std::size_t count,
                     std::int64_t base);

    OutputType type_;
    std::int64_t length_ = 0;
    std::int64_t null_count_ = 0;
    Bytes validity_;
    Bytes values_;          // numbers, bits, reals; or the string offsets; or the list offsets
    Bytes string_offsets_;  // lists: their strings' offsets
    Bytes string_data_;
    Bytes starts_;
    Bytes ends_;
    std::int64_t items_ = 0;
};

// The schema of a result type, exported.
void export_schema(OutputType type, ArrowSchema* out);

// Every chunk of a column function's result.
struct ColumnResult {
    OutputType type;
    std::vector<std::shared_ptr<const ChunkOutput>> chunks;
};

// A stream over the chunks of a result, which it shares.
void export_stream(std::shared_ptr<const ColumnResult> result, ArrowArrayStream* out);

}  // namespace scan::columns
