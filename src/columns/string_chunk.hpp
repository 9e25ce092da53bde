#pragma once

// One chunk of a column of text, read in place through the Arrow C data
// interface: utf8 and large_utf8 (offsets into one data buffer) and
// utf8_view (16-byte views, short strings inline, longer ones in variadic
// buffers whose sizes the array carries). The interface gives no buffer
// sizes for the offset layouts: the last offset is the data's end, so the
// offsets are checked to start at zero or more and never to decrease, and
// views against their buffer's size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "columns/arrow_interface.hpp"
#include "common/result.hpp"

namespace scan::columns {

enum class StringLayout : std::uint8_t { utf8, large_utf8, utf8_view };

// The layout of an Arrow format string, or nothing for another type.
std::optional<StringLayout> string_layout(std::string_view format);

// What makes a row unreadable.
enum class RowFault : std::uint8_t {
    negative_offset,
    decreasing_offsets,
    view_outside,
    invalid_utf8,
    index_outside,
};

// The ValueError message of a fault of a row, which where names ("row 7",
// "value 2 of the dictionary").
std::string fault_message(RowFault fault, const std::string& where);

struct FaultAt {
    std::size_t row;  // within the chunk
    RowFault fault;
};

// Whether a row of a validity bitmap is valid; no bitmap means every row is.
inline bool bit_is_set(const void* bitmap, std::int64_t index) {
    return (static_cast<const std::uint8_t*>(bitmap)[index >> 3] >> (index & 7)) & 1;
}

class StringChunk {
public:
    // The array must match the layout; a malformed array (too few buffers,
    // a negative length or offset) is a ValueError.
    static Result<StringChunk> read(StringLayout layout, const ArrowArray& array);

    std::size_t size() const { return size_; }
    StringLayout layout() const { return layout_; }

    bool is_null(std::size_t row) const { return validity_ && !bit_is_set(validity_, offset_ + row); }

    // The first row whose offsets or view lie outside the data, if any; each
    // row is in bounds once it has passed. It is the first fault of the parts
    // of the rows in order, each part checked alone (check_part), if any; or
    // that of the rule for a chunk without a data buffer (check_data).
    std::optional<FaultAt> check() const;
    // The first fault of rows [begin, end): row 0's negative first offset, a
    // row whose offsets decrease, a view outside its buffers.
    std::optional<FaultAt> check_part(std::size_t begin, std::size_t end) const;
    // For a chunk without a data buffer, whose every part passed: the first
    // row whose offsets are not 0.
    std::optional<FaultAt> check_data() const;

    // The bytes of a row, which check() has passed.
    std::string_view row(std::size_t row) const {
        const std::int64_t at = offset_ + static_cast<std::int64_t>(row);
        switch (layout_) {
            case StringLayout::utf8: {
                const auto* offsets = static_cast<const std::int32_t*>(offsets_);
                return {data_ + offsets[at], static_cast<std::size_t>(offsets[at + 1] - offsets[at])};
            }
            case StringLayout::large_utf8: {
                const auto* offsets = static_cast<const std::int64_t*>(offsets_);
                return {data_ + offsets[at], static_cast<std::size_t>(offsets[at + 1] - offsets[at])};
            }
            case StringLayout::utf8_view: break;
        }
        return view_row(at);
    }

    // The bytes of rows [begin, end), null rows included: what sizes a block of work.
    std::size_t bytes(std::size_t begin, std::size_t end) const {
        const std::int64_t first = offset_ + static_cast<std::int64_t>(begin);
        const std::int64_t last = offset_ + static_cast<std::int64_t>(end);
        switch (layout_) {
            case StringLayout::utf8: {
                const auto* offsets = static_cast<const std::int32_t*>(offsets_);
                return static_cast<std::size_t>(offsets[last] - offsets[first]);
            }
            case StringLayout::large_utf8: {
                const auto* offsets = static_cast<const std::int64_t*>(offsets_);
                return static_cast<std::size_t>(offsets[last] - offsets[first]);
            }
            case StringLayout::utf8_view: break;
        }
        std::size_t total = 0;
        for (std::size_t row = begin; row < end; ++row) total += view_bytes(row);
        return total;
    }

    // The bytes of a row of views: its string's and its view's 16.
    std::size_t view_bytes(std::size_t row) const {
        std::int32_t length;
        std::memcpy(&length, static_cast<const char*>(offsets_) + 16 * (offset_ + static_cast<std::int64_t>(row)), 4);
        return static_cast<std::size_t>(length) + 16;
    }

private:
    // Inline, as row() is: it is read for every row of a run.
    std::string_view view_row(std::int64_t at) const {
        const char* view = static_cast<const char*>(offsets_) + 16 * at;
        std::int32_t length;
        std::memcpy(&length, view, 4);
        if (length <= 12) return {view + 4, static_cast<std::size_t>(length)};
        std::int32_t buffer, start;
        std::memcpy(&buffer, view + 8, 4);
        std::memcpy(&start, view + 12, 4);
        return {variadic_[buffer] + start, static_cast<std::size_t>(length)};
    }

    StringLayout layout_ = StringLayout::utf8;
    std::size_t size_ = 0;
    std::int64_t offset_ = 0;
    const void* validity_ = nullptr;
    const void* offsets_ = nullptr;  // the offsets, or the views
    const char* data_ = nullptr;
    const char* const* variadic_ = nullptr;  // views: the data buffers
    const std::int64_t* variadic_sizes_ = nullptr;
    std::int64_t variadic_count_ = 0;
};

// The indices of a dictionary-encoded chunk, of any integer width.
class IndexChunk {
public:
    // Nothing for a format that is no integer type.
    static std::optional<IndexChunk> read(std::string_view format, const ArrowArray& array);

    std::size_t size() const { return size_; }
    bool is_null(std::size_t row) const { return validity_ && !bit_is_set(validity_, offset_ + row); }
    // The index of a row; negative or past the dictionary means a fault.
    std::int64_t index(std::size_t row) const;

private:
    char width_ = 'i';
    std::size_t size_ = 0;
    std::int64_t offset_ = 0;
    const void* validity_ = nullptr;
    const void* values_ = nullptr;
};

}  // namespace scan::columns
