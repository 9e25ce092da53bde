// The column layer over arbitrary Arrow arrays of text: a layout, a slice,
// validity, rows of any bytes, offsets and views then broken at will, and
// dictionary indices of any integer width that may lie outside the
// dictionary; read, checked and run on 1 or 3 threads, many rows repeated
// so that several blocks run. Every outcome must be what this fuzzer's own
// reading of the buffers expects: the fault that check() names (the first
// row whose offsets or view lie outside), or the run's first failure in row
// order (invalid UTF-8, an index outside, a refused row in errors mode), or
// a result equal, row by row, to the UTF-8 entry's.
//
// Input, bytes as they are (no 0x1F fields):
//   flags: bits 0-1 layout (utf8, large_utf8, utf8_view, utf8), 2 dictionary,
//          3 three threads, 4 errors mode, 5 a null count of -1,
//          6 no data buffer (utf8, large_utf8), 7 rows repeated past a block
//   operation (of column_functions()), slice offset (mod 8), index format
//   ("cCsSiIlL"[b mod 8]), variadic buffer size (16 + 4 b bytes)
//   row count (mod 48), each row: header (bit 7 null, bits 0-5 its length),
//     then its bytes
//   edit count (mod 16), each edit: row (u16), value (i16), field (u8):
//     utf8 / large_utf8: the row's start offset += value (at most the data's end);
//     utf8_view: the row's length, buffer or start (field mod 3) = value
//   dictionary only: index count (mod 64), each index an int8 (-128: null)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_output.hpp"
#include "columns/column_run.hpp"
#include "columns/string_chunk.hpp"
#include "strict_utf8.hpp"
#include "support/arrow_arrays.hpp"
#include "support/check.hpp"
#include "support/column_functions.hpp"

using namespace scan;
using namespace scan::columns;
using test::arrow::Null;
using test::arrow::Value;

namespace {

constexpr std::size_t kBlockRows = 4096;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::string bytes(std::size_t count) {
        count = std::min(count, size_ - at_);
        std::string out(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class QuietCaller final : public Caller {
public:
    void release() override {}
    void reacquire() override {}
    bool interrupted() override { return false; }
};

// The rows of a string array as this fuzzer reads its buffers: each row's
// bytes (nothing for a null row), or the first fault of check()'s kinds.
struct Reading {
    std::vector<std::optional<std::string_view>> rows;
    std::optional<FaultAt> fault;
};

bool valid_at(const ArrowArray& array, std::int64_t at) {
    return !array.buffers[0] || (static_cast<const std::uint8_t*>(array.buffers[0])[at >> 3] >> (at & 7) & 1);
}

Reading read_rows(const ArrowArray& array, StringLayout layout) {
    Reading out;
    const auto n = static_cast<std::size_t>(array.length);
    if (n == 0) return out;
    if (layout != StringLayout::utf8_view) {
        std::vector<std::int64_t> offsets;
        for (std::size_t i = 0; i <= n; ++i) {
            const std::int64_t at = array.offset + static_cast<std::int64_t>(i);
            offsets.push_back(layout == StringLayout::utf8 ? static_cast<const std::int32_t*>(array.buffers[1])[at]
                                                           : static_cast<const std::int64_t*>(array.buffers[1])[at]);
        }
        if (offsets[0] < 0) {
            out.fault = FaultAt{0, RowFault::negative_offset};
            return out;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (offsets[i + 1] < offsets[i]) {
                out.fault = FaultAt{i, RowFault::decreasing_offsets};
                return out;
            }
        }
        const auto* data = static_cast<const char*>(array.buffers[2]);
        for (std::size_t i = 0; i < n; ++i) {
            if (!data && (offsets[i] != 0 || offsets[i + 1] != 0)) {
                out.fault = FaultAt{i, RowFault::view_outside};
                return out;
            }
            const std::int64_t at = array.offset + static_cast<std::int64_t>(i);
            if (valid_at(array, at))
                out.rows.emplace_back(std::string_view(data ? data + offsets[i] : "", offsets[i + 1] - offsets[i]));
            else
                out.rows.emplace_back();
        }
        return out;
    }
    const std::int64_t variadic = array.n_buffers - 3;
    const auto* sizes = static_cast<const std::int64_t*>(array.buffers[array.n_buffers - 1]);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t at = array.offset + static_cast<std::int64_t>(i);
        const char* view = static_cast<const char*>(array.buffers[1]) + 16 * at;
        std::int32_t length, buffer, start;
        std::memcpy(&length, view, 4);
        std::memcpy(&buffer, view + 8, 4);
        std::memcpy(&start, view + 12, 4);
        // No row may have a negative length; a null row's view may otherwise hold anything.
        if (length < 0) {
            out.fault = FaultAt{i, RowFault::view_outside};
            return out;
        }
        if (!valid_at(array, at)) {
            out.rows.emplace_back();
            continue;
        }
        if (length <= 12) {
            out.rows.emplace_back(std::string_view(view + 4, static_cast<std::size_t>(length)));
            continue;
        }
        if (buffer < 0 || buffer >= variadic || start < 0 || std::int64_t{start} + length > sizes[buffer]) {
            out.fault = FaultAt{i, RowFault::view_outside};
            return out;
        }
        out.rows.emplace_back(std::string_view(static_cast<const char*>(array.buffers[2 + buffer]) + start,
                                               static_cast<std::size_t>(length)));
    }
    return out;
}

// What a run must give: a failure, or the value of every row.
struct Expected {
    std::optional<RunFailure::What> what;
    std::int64_t row = 0;
    RowFault fault = RowFault::invalid_utf8;
    std::string message;
    std::vector<Value> values;
};

class References {
public:
    explicit References(const test::ColumnFunction& function) : function_(function) {}
    const Value& of(std::string_view row) {
        auto found = values_.find(row);
        if (found == values_.end()) found = values_.emplace(std::string(row), function_.reference(row)).first;
        return found->second;
    }
    std::optional<std::string> error_of(std::string_view row) const {
        return function_.row_error ? function_.row_error(row) : std::nullopt;
    }

private:
    const test::ColumnFunction& function_;
    std::map<std::string, Value, std::less<>> values_;
};

// The expected result of row i (null, its value, or the failure that ends
// the run, in out); false when it ends the run.
bool expect_row(const std::optional<std::string_view>& row, std::size_t i, References& references, bool raise,
                Expected& out) {
    if (!row) {
        out.values.emplace_back(Null{});
        return true;
    }
    if (!test::is_valid_utf8(*row)) {
        out.what = RunFailure::What::fault;
        out.row = static_cast<std::int64_t>(i);
        return false;
    }
    if (raise) {
        if (std::optional<std::string> message = references.error_of(*row)) {
            out.what = RunFailure::What::row_error;
            out.row = static_cast<std::int64_t>(i);
            out.message = *message;
            return false;
        }
    }
    out.values.push_back(references.of(*row));
    return true;
}

Expected expect_rows(const Reading& strings, References& references, bool raise) {
    Expected out;
    for (std::size_t i = 0; i < strings.rows.size(); ++i)
        if (!expect_row(strings.rows[i], i, references, raise, out)) return out;
    return out;
}

// A dictionary smaller than its indices is run once per value, each value
// checked first; a larger one row by row, each value as a row refers to it.
Expected expect_dictionary(const Reading& values, const std::vector<std::optional<std::int64_t>>& indices,
                           References& references, bool raise) {
    Expected out;
    const auto count = static_cast<std::int64_t>(values.rows.size());
    const bool by_values = values.rows.size() <= indices.size();
    if (by_values) {
        for (std::size_t v = 0; v < values.rows.size(); ++v) {
            if (values.rows[v] && !test::is_valid_utf8(*values.rows[v])) {
                out.what = RunFailure::What::dictionary_fault;
                out.row = static_cast<std::int64_t>(v);
                return out;
            }
        }
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (!indices[i]) {
            out.values.emplace_back(Null{});
            continue;
        }
        const std::int64_t index = *indices[i];
        if (index < 0 || index >= count) {
            out.what = RunFailure::What::fault;
            out.row = static_cast<std::int64_t>(i);
            out.fault = RowFault::index_outside;
            return out;
        }
        if (!expect_row(values.rows[static_cast<std::size_t>(index)], i, references, raise, out)) return out;
    }
    return out;
}

// An index of a format as the array holds it, read back as the layer must.
std::int64_t stored_index(std::int8_t given, char format) {
    switch (format) {
        case 'C': return static_cast<std::uint8_t>(given);
        case 'S': return static_cast<std::uint16_t>(given);
        case 'I': return static_cast<std::uint32_t>(given);
        case 'L': return given < 0 ? -1 : given;  // past the largest int64: outside
        default: return given;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<test::ColumnFunction> functions = test::column_functions();
    Reader input(data, size);
    const std::uint8_t flags = input.byte();
    const StringLayout layouts[] = {StringLayout::utf8, StringLayout::large_utf8, StringLayout::utf8_view,
                                    StringLayout::utf8};
    const StringLayout layout = layouts[flags & 3];
    const bool dictionary = flags & 4;
    const std::size_t threads = flags & 8 ? 3 : 1;
    const bool raise = flags & 16;
    const test::ColumnFunction& function = functions[input.byte() % functions.size()];
    test::arrow::Shape shape;
    shape.offset = input.byte() % 8;
    const char format = "cCsSiIlL"[input.byte() % 8];
    shape.view_buffer_bytes = 16 + 4 * std::size_t{input.byte()};
    shape.unknown_null_count = flags & 32;

    test::arrow::Rows described;
    for (std::size_t count = input.byte() % 48; count > 0; --count) {
        const std::uint8_t header = input.byte();
        std::string bytes = input.bytes(header & 0x3F);
        described.push_back(header & 0x80 ? std::nullopt : std::optional<std::string>(std::move(bytes)));
    }
    // Repeated past a block, for the rows or for the indices of a dictionary.
    const bool repeated = flags & 128;
    auto copies_of = [&](std::size_t count) { return repeated && count ? kBlockRows / count + 1 : 1; };
    test::arrow::Rows rows;
    for (std::size_t copy = 0, copies = dictionary ? 1 : copies_of(described.size()); copy < copies; ++copy)
        rows.insert(rows.end(), described.begin(), described.end());
    test::arrow::OwnedArray strings = test::arrow::string_array(rows, layout, shape);

    for (std::size_t count = input.byte() % 16; count > 0; --count) {
        const std::size_t row = input.u16() % (rows.size() + 1);
        const std::int16_t value = input.i16();
        const std::uint8_t field = input.byte();
        const std::size_t at = shape.offset + row;
        if (layout == StringLayout::utf8_view) {
            if (row == rows.size()) continue;
            char* view = strings.buffer<char>(1) + 16 * at;
            const std::int32_t wide = value;
            std::memcpy(view + (field % 3 == 0 ? 0 : field % 3 == 1 ? 8 : 12), &wide, 4);
            continue;
        }
        // No offset points past the data: the interface gives no size to check one against.
        const auto end = static_cast<std::int64_t>(strings.buffer_size(2));
        if (layout == StringLayout::utf8) {
            std::int32_t& offset = strings.buffer<std::int32_t>(1)[at];
            offset = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{offset} + value, end));
        } else {
            std::int64_t& offset = strings.buffer<std::int64_t>(1)[at];
            offset = std::min<std::int64_t>(offset + value, end);
        }
    }

    std::vector<std::optional<std::int64_t>> indices;
    test::arrow::OwnedArray owned;
    if (dictionary) {
        std::vector<std::optional<std::int8_t>> given;
        for (std::size_t count = input.byte() % 64; count > 0; --count) {
            const auto index = static_cast<std::int8_t>(input.byte());
            given.push_back(index == -128 ? std::nullopt : std::optional<std::int8_t>(index));
        }
        std::vector<std::optional<std::int64_t>> stored;
        for (std::size_t copy = 0, copies = copies_of(given.size()); copy < copies; ++copy) {
            for (const auto& index : given) {
                stored.push_back(index ? std::optional<std::int64_t>(*index) : std::nullopt);
                indices.push_back(index ? std::optional<std::int64_t>(stored_index(*index, format)) : std::nullopt);
            }
        }
        owned = test::arrow::dictionary_array(stored, format, std::move(strings), shape.offset % 3);
    } else {
        owned = std::move(strings);
    }
    ArrowArray& array = owned.array();
    ArrowArray& values = dictionary ? *array.dictionary : array;
    if ((flags & 64) && layout != StringLayout::utf8_view) values.buffers[2] = nullptr;

    const Reading reading = read_rows(values, layout);
    Result<StringChunk> chunk = StringChunk::read(layout, values);
    SCAN_REQUIRE(chunk.ok());
    const std::optional<FaultAt> fault = chunk.value().check();
    SCAN_REQUIRE(fault.has_value() == reading.fault.has_value());
    if (fault) {
        SCAN_REQUIRE(fault->row == reading.fault->row && fault->fault == reading.fault->fault);
        return 0;
    }
    SCAN_REQUIRE(reading.rows.size() == chunk.value().size());

    std::optional<IndexChunk> index_chunk;
    if (dictionary) {
        index_chunk = IndexChunk::read(std::string(1, format), array);
        SCAN_REQUIRE(index_chunk.has_value());
    }
    References references(function);
    const Expected expected =
        dictionary ? expect_dictionary(reading, indices, references, raise) : expect_rows(reading, references, raise);

    const std::unique_ptr<RowOperation> operation = function.make();
    const OutputType type{operation->kind(), layout != StringLayout::utf8};
    QuietCaller caller;
    const ChunkRows chunk_rows{&chunk.value(), index_chunk ? &*index_chunk : nullptr};
    ChunkRun run = run_chunk(chunk_rows, *operation, type, RunSettings{threads, raise}, caller);
    if (expected.what) {
        SCAN_REQUIRE(run.failure.has_value() && !run.output);
        SCAN_REQUIRE(run.failure->what == *expected.what && run.failure->row == expected.row);
        if (*expected.what == RunFailure::What::row_error)
            SCAN_REQUIRE(run.failure->error.message == expected.message);
        else
            SCAN_REQUIRE(run.failure->fault == expected.fault);
        return 0;
    }
    SCAN_REQUIRE(!run.failure.has_value() && run.output);
    std::weak_ptr<const ChunkOutput> alive = run.output;
    ArrowArray exported;
    run.output->export_array(&exported, std::move(run.output));
    const std::vector<Value> got = test::arrow::read_array(exported, type);
    exported.release(&exported);
    SCAN_REQUIRE(alive.expired());
    SCAN_REQUIRE(got == expected.values);
    return 0;
}
