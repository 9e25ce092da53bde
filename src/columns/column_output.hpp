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
    // size bytes more, not written yet; returns their offset (the data may
    // move when a later claim grows the block).
    std::size_t claim(std::size_t size);
    bool fits(std::size_t size) const { return size_ + size <= capacity_; }
    // size bytes more, zeroed; returns where they start.
    unsigned char* extend(std::size_t size);
    unsigned char* data() { return data_; }
    // Never null, so that every buffer of an export is a real one.
    const unsigned char* data() const;
    std::size_t size() const { return size_; }
    // Room for capacity bytes in all: pages that are never written cost no memory.
    void reserve(std::size_t capacity);

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The type of every chunk of a result.
struct OutputType {
    OutputKind kind = OutputKind::int64;
    bool large = false;  // 64-bit offsets
};

// Where a placed block's results go in the buffers of its chunk.
struct Placement {
    std::int64_t row = 0;               // its first row in the chunk
    std::size_t values_at = 0;          // its numbers, reals or (list) offsets
    std::size_t string_offsets_at = 0;  // lists: its strings' offsets
    std::size_t data_at = 0;            // its strings' bytes
    std::int64_t items = 0;             // lists: the items before it
    std::size_t matches_at = 0;         // match lists: its starts and ends
};

// One chunk of results, built from blocks of rows in order: each block is
// placed, in order, and then written, by any thread, beside the writes of
// other placed blocks, as long as no placing grows a buffer meanwhile.
class ChunkOutput {
public:
    // rows: the chunk's; input_bytes: the UTF-8 it holds, a guess at the size of a text result.
    ChunkOutput(OutputType type, std::size_t rows, std::size_t input_bytes);

    // Whether placing the block grows no buffer.
    bool fits(const RowResults& block) const;
    // Places a block's rows, which must be the chunk's next rows: the bits
    // of their validity (and boolean values) in bytes they share with other
    // blocks now, room for the rest; false when the result outgrows the
    // 32-bit offsets of its type.
    bool place(const RowResults& block, Placement& at);
    // Writes a placed block's rows into their room.
    void write(const RowResults& block, const Placement& at);

    std::int64_t length() const { return length_; }
    void export_array(ArrowArray* out, std::shared_ptr<const ChunkOutput> self) const;

private:
    std::size_t offset_width() const { return type_.large ? 8 : 4; }
    bool offsets_hold(std::int64_t offset) const;
    void write_offsets(Bytes& offsets, std::size_t at, const std::vector<std::int64_t>& ends, std::int64_t base);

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
