/*
 * Turns Arrow arrays into chunks that point into the arrays' own buffers, which must therefore
 * outlive them. Reading a chunk checks only the array's shape; for strings, check() then goes
 * through the offsets or views, and must pass before row() follows them. Dictionary indices are
 * widened to one signed type, and their range is left to the caller.
 */
#include "columns/string_chunk.hpp"

#include <cstring>

namespace scan::columns {

std::optional<StringLayout> string_layout(std::string_view format) {
    if (format == "u") return StringLayout::utf8;
    if (format == "U") return StringLayout::large_utf8;
    if (format == "vu") return StringLayout::utf8_view;
    return std::nullopt;
}

std::string fault_message(RowFault fault, const std::string& at) {
    switch (fault) {
        case RowFault::negative_offset: return "the offsets of " + at + " of the Arrow array are negative";
        case RowFault::decreasing_offsets: return "the offsets of " + at + " of the Arrow array decrease";
        case RowFault::view_outside: return "the view of " + at + " of the Arrow array lies outside its buffers";
        case RowFault::invalid_utf8: return at + " of the column is not valid UTF-8";
        case RowFault::index_outside: return "the dictionary index of " + at + " lies outside the dictionary";
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return at + " of the Arrow array is malformed";
}

Result<StringChunk> StringChunk::read(StringLayout layout, const ArrowArray& array) {
    // Arrow uses a null_count of -1 for a count that has not been computed, so only lower values
    // are refused.
    if (array.length < 0 || array.offset < 0 || array.null_count < -1)
        return Error::value("the Arrow array has a negative length or offset");
    // validity, offsets and data; or validity, views, the variadic buffers and their sizes
    if (array.n_buffers < 3 || !array.buffers)
        return Error::value("the Arrow array has fewer buffers than its type needs");
    StringChunk chunk;
    chunk.layout_ = layout;
    chunk.size_ = static_cast<std::size_t>(array.length);
    chunk.offset_ = array.offset;
    // A count of 0 drops the bitmap, so is_null answers without reading it. With -1 the bitmap is
    // kept if there is one, and a null pointer again means that every row is valid.
    chunk.validity_ = array.null_count == 0 ? nullptr : array.buffers[0];
    chunk.offsets_ = array.buffers[1];
    if (layout == StringLayout::utf8_view) {
        // Validity, views and sizes take three buffers, and the rest hold data: with 5 buffers, 2
        // and 3 are data and 4 holds their sizes.
        chunk.variadic_count_ = array.n_buffers - 3;
        chunk.variadic_ = reinterpret_cast<const char* const*>(array.buffers + 2);
        chunk.variadic_sizes_ = static_cast<const std::int64_t*>(array.buffers[array.n_buffers - 1]);
        if (chunk.variadic_count_ > 0 && !chunk.variadic_sizes_)
            return Error::value("the Arrow array has no sizes of its data buffers");
    } else {
        chunk.data_ = static_cast<const char*>(array.buffers[2]);
    }
    // An empty array may come without offsets, so the pointer is required only when there are
    // rows.
    if (chunk.size_ > 0 && !chunk.offsets_) return Error::value("the Arrow array has no offsets or views");
    return chunk;
}

std::optional<FaultAt> StringChunk::check() const {
    // The parts go first because check_data relies on offsets that start at zero or more and never
    // decrease.
    if (std::optional<FaultAt> fault = check_part(0, size_)) return fault;
    return check_data();
}

std::optional<FaultAt> StringChunk::check_part(std::size_t begin, std::size_t end) const {
    if (begin >= end) return std::nullopt;
    auto check_offsets = [&](const auto* offsets) -> std::optional<FaultAt> {
        // Only the very first offset needs a sign test, as the others cannot be lower once no row
        // decreases. A part that begins later leaves this test to the part holding row 0.
        if (begin == 0 && offsets[offset_] < 0) return FaultAt{0, RowFault::negative_offset};
        for (std::size_t row = begin; row < end; ++row) {
            const std::int64_t at = offset_ + static_cast<std::int64_t>(row);
            // Row r lies between offsets r and r + 1, so n rows read n + 1 offsets. Offsets 0, 3,
            // 2 fail at row 1.
            if (offsets[at + 1] < offsets[at]) return FaultAt{row, RowFault::decreasing_offsets};
        }
        return std::nullopt;
    };
    switch (layout_) {
        case StringLayout::utf8: return check_offsets(static_cast<const std::int32_t*>(offsets_));
        case StringLayout::large_utf8: return check_offsets(static_cast<const std::int64_t*>(offsets_));
        case StringLayout::utf8_view: break;
    }
    const auto* views = static_cast<const std::uint8_t*>(offsets_);
    for (std::size_t row = begin; row < end; ++row) {
        const std::uint8_t* view = views + 16 * (offset_ + static_cast<std::int64_t>(row));
        std::int32_t length, buffer, start;
        std::memcpy(&length, view, 4);
        // This applies to null rows too, since view_bytes adds their length to the size of a
        // block.
        if (length < 0) return FaultAt{row, RowFault::view_outside};
        // Up to 12 bytes sit inside the view itself, after the length, so there is no buffer to
        // check.
        if (length <= 12) continue;
        std::memcpy(&buffer, view + 8, 4);
        std::memcpy(&start, view + 12, 4);
        // The order matters: buffer is known to be in range before it indexes variadic_ and
        // variadic_sizes_. The sum is taken in 64 bits because start and length can together pass
        // the 32-bit limit, as 2147483640 + 20 does.
        const bool outside = buffer < 0 || buffer >= variadic_count_ || start < 0 || !variadic_[buffer] ||
                             static_cast<std::int64_t>(start) + length > variadic_sizes_[buffer];
        // A null row's view may hold anything.
        if (outside && !is_null(row)) return FaultAt{row, RowFault::view_outside};
    }
    return std::nullopt;
}

std::optional<FaultAt> StringChunk::check_data() const {
    // Without a data buffer there are no bytes, and no offset but 0 points into them.
    auto check_offsets = [&](const auto* offsets) -> std::optional<FaultAt> {
        // After check_part, a last offset of 0 means that all of them are 0, so one read settles
        // the usual case. size_ is tested before that read because an empty chunk may have no
        // offsets.
        if (data_ || size_ == 0 || offsets[offset_ + static_cast<std::int64_t>(size_)] == 0) return std::nullopt;
        for (std::size_t row = 0; row < size_; ++row) {
            const std::int64_t at = offset_ + static_cast<std::int64_t>(row);
            // Looks at the end of each row: offsets 0, 0, 4, 4 report row 1, the first to claim
            // bytes.
            if (offsets[at + 1] != 0) return FaultAt{row, RowFault::view_outside};
        }
        return std::nullopt;
    };
    switch (layout_) {
        case StringLayout::utf8: return check_offsets(static_cast<const std::int32_t*>(offsets_));
        case StringLayout::large_utf8: return check_offsets(static_cast<const std::int64_t*>(offsets_));
        // Views need nothing more, as check_part has already refused a non-null row whose long
        // view names a missing buffer.
        case StringLayout::utf8_view: break;
    }
    return std::nullopt;
}

std::optional<IndexChunk> IndexChunk::read(std::string_view format, const ArrowArray& array) {
    // The size test comes first, so format[0] exists and longer formats that merely begin with one
    // of these letters are refused.
    if (format.size() != 1 || std::string_view("cCsSiIlL").find(format[0]) == std::string_view::npos)
        return std::nullopt;
    if (array.length < 0 || array.offset < 0 || array.n_buffers < 2 || !array.buffers) return std::nullopt;
    IndexChunk chunk;
    chunk.width_ = format[0];
    chunk.size_ = static_cast<std::size_t>(array.length);
    chunk.offset_ = array.offset;
    chunk.validity_ = array.null_count == 0 ? nullptr : array.buffers[0];
    chunk.values_ = array.buffers[1];
    if (chunk.size_ > 0 && !chunk.values_) return std::nullopt;
    return chunk;
}

// The letter gives both width and sign: the byte 200 is 200 under 'C' but -56 under 'c'. row must
// be below size() and should not be null, as a null row's slot may hold anything.
std::int64_t IndexChunk::index(std::size_t row) const {
    const std::int64_t at = offset_ + static_cast<std::int64_t>(row);
    switch (width_) {
        case 'c': return static_cast<const std::int8_t*>(values_)[at];
        case 'C': return static_cast<const std::uint8_t*>(values_)[at];
        case 's': return static_cast<const std::int16_t*>(values_)[at];
        case 'S': return static_cast<const std::uint16_t*>(values_)[at];
        case 'i': return static_cast<const std::int32_t*>(values_)[at];
        case 'I': return static_cast<const std::uint32_t*>(values_)[at];
        case 'l': return static_cast<const std::int64_t*>(values_)[at];
        // Only 'L' is left, since read admits no other letter. A value above INT64_MAX has no
        // signed form and becomes -1, which callers already treat as a fault.
        default: {
            const std::uint64_t value = static_cast<const std::uint64_t*>(values_)[at];
            return value > static_cast<std::uint64_t>(INT64_MAX) ? -1 : static_cast<std::int64_t>(value);
        }
    }
}

}  // namespace scan::columns
