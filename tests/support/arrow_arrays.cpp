/*
 * Builds Arrow string and dictionary arrays in memory as input, and turns exported arrays and
 * schemas back into plain values while checking their layout. On the building side, string_array
 * and dictionary_array fill an OwnedArray with buffers, and its array() then exposes them as an
 * ArrowArray whose pointers lead into that OwnedArray, which must therefore outlive every use of
 * it. Buffers are added in the order Arrow numbers them: validity first, then offsets, views or
 * indices, then data. On the reading side, read_array checks the shape of each node before it
 * touches the node's buffers or children, and a broken rule ends in SCAN_REQUIRE.
 */
#include "support/arrow_arrays.hpp"

#include <cstring>

#include "support/check.hpp"

namespace scan::test::arrow {
namespace {

using columns::OutputKind;
using columns::OutputType;
using columns::StringLayout;

// Arrow's C data interface marks a structure as released by a null release pointer. Nothing is
// freed here, because the blocks belong to the OwnedArray.
void mark_released(ArrowArray* array) { array->release = nullptr; }

// A text unlike any row's, with an emoji, for the rows outside a slice.
constexpr std::string_view kOutside = "\xF0\x9F\x90\xB6 outside the slice \xE2\x9D\xA4\xEF\xB8\x8F";

// The view points into the vector's own storage, so it must be used before the vector changes or
// dies. Here it is only passed to add_buffer, which copies it.
template <class T>
std::string_view bytes_of(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

// Packs one bit per row, lowest bit first, as Arrow validity bitmaps require. Ten rows take (10 +
// 7) / 8 = 2 bytes, and row 9 is bit 1 of byte 1. Unused bits at the end stay zero.
std::string bitmap(const std::vector<bool>& valid) {
    std::string bits((valid.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < valid.size(); ++i)
        if (valid[i]) bits[i >> 3] = static_cast<char>(bits[i >> 3] | 1 << (i & 7));
    return bits;
}

// Writes one offset more than there are rows, so that row i spans offsets i to i + 1. A null row
// adds no bytes and repeats the previous offset: "ab", null, "c" give the offsets 0, 2, 2, 3 and
// the data "abc".
template <class Offset>
void add_offsets_and_data(OwnedArray& out, const Rows& rows) {
    std::vector<Offset> offsets{0};
    std::string data;
    for (const auto& row : rows) {
        if (row) data += *row;
        offsets.push_back(static_cast<Offset>(data.size()));
    }
    out.add_buffer(bytes_of(offsets));
    out.add_buffer(data);
}

// Lays rows out as 16-byte views: a 4-byte length, then either up to 12 bytes of text in place, or
// a 4-byte prefix, a buffer index and a start within that buffer. buffer_bytes limits how much
// text shares one data buffer, so a small value spreads the rows over several.
void add_views(OwnedArray& out, const Rows& rows, std::size_t buffer_bytes) {
    std::string views(16 * rows.size(), '\0');
    std::vector<std::string> buffers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A null row keeps an all-zero view, which reads as an empty text.
        if (!rows[i]) continue;
        const std::string& row = *rows[i];
        char* view = views.data() + 16 * i;
        const auto length = static_cast<std::int32_t>(row.size());
        std::memcpy(view, &length, 4);
        // Twelve bytes is the most that fits after the length. The bytes behind a shorter text
        // stay zero from the initial fill, as the format demands.
        if (row.size() <= 12) {
            std::memcpy(view + 4, row.data(), row.size());
            continue;
        }
        // A row is never split. With buffer_bytes 32, two rows of 20 bytes go into two buffers
        // since 20 + 20 > 32, and a single row of 50 bytes still gets a buffer of its own.
        if (buffers.empty() || (!buffers.back().empty() && buffers.back().size() + row.size() > buffer_bytes))
            buffers.emplace_back();
        // Counts data buffers only, from 0. In the array's buffer list the same buffer sits two
        // places later, after validity and views.
        const auto buffer = static_cast<std::int32_t>(buffers.size() - 1);
        const auto start = static_cast<std::int32_t>(buffers.back().size());
        buffers.back() += row;
        std::memcpy(view + 4, row.data(), 4);
        std::memcpy(view + 8, &buffer, 4);
        std::memcpy(view + 12, &start, 4);
    }
    out.add_buffer(views);
    // The C data interface expects a last buffer with the 64-bit sizes of the data buffers. It is
    // added even when every text fits in its view, and is then empty.
    std::vector<std::int64_t> sizes;
    for (const std::string& buffer : buffers) {
        out.add_buffer(buffer);
        sizes.push_back(static_cast<std::int64_t>(buffer.size()));
    }
    out.add_buffer(bytes_of(sizes));
}

// Bytes per dictionary index for an Arrow integer format character. Lower and upper case are the
// signed and unsigned type of one width; every character not listed counts as 8 bytes.
std::size_t index_width(char format) {
    switch (format) {
        case 'c':
        case 'C': return 1;
        case 's':
        case 'S': return 2;
        case 'i':
        case 'I': return 4;
        default: return 8;
    }
}

bool bit(const void* bitmap, std::int64_t index) { return columns::bit_is_set(bitmap, index); }

// The validity of every row of an exported array, checked against its null count.
std::vector<bool> validity_of(const ArrowArray& array) {
    // Without a bitmap every row is valid, so the null count has to be exactly 0; the "not
    // computed" value -1 fails here too.
    std::vector<bool> valid(static_cast<std::size_t>(array.length), true);
    if (!array.buffers[0]) {
        SCAN_REQUIRE(array.null_count == 0);
        return valid;
    }
    std::int64_t nulls = 0;
    for (std::int64_t i = 0; i < array.length; ++i) {
        valid[static_cast<std::size_t>(i)] = bit(array.buffers[0], i);
        nulls += !valid[static_cast<std::size_t>(i)];
    }
    SCAN_REQUIRE(array.null_count == nulls);
    return valid;
}

// Checks the structure of one node so that callers may index its buffers and children afterwards.
// Buffer 0 is left out of the null check because an absent validity bitmap is legal. Children are
// only checked to be present and unreleased; their own layout is checked when they are read.
void require_node(const ArrowArray& array, std::int64_t buffers, std::int64_t children) {
    SCAN_REQUIRE(array.release != nullptr);
    SCAN_REQUIRE(array.offset == 0 && array.length >= 0);
    SCAN_REQUIRE(array.n_buffers == buffers && array.buffers != nullptr);
    SCAN_REQUIRE(array.n_children == children && (children == 0 || array.children != nullptr));
    SCAN_REQUIRE(array.dictionary == nullptr);
    for (std::int64_t i = 1; i < buffers; ++i) SCAN_REQUIRE(array.buffers[i] != nullptr);
    for (std::int64_t i = 0; i < children; ++i) SCAN_REQUIRE(array.children[i] && array.children[i]->release);
}

// The offsets of an exported array, checked to start at 0 and never decrease.
std::vector<std::int64_t> offsets_of(const ArrowArray& array, bool large) {
    // One offset more than rows, so an empty array must still hold a single offset of 0.
    std::vector<std::int64_t> offsets(static_cast<std::size_t>(array.length) + 1);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = large ? static_cast<const std::int64_t*>(array.buffers[1])[i]
                           : static_cast<const std::int32_t*>(array.buffers[1])[i];
    SCAN_REQUIRE(offsets[0] == 0);
    for (std::size_t i = 1; i < offsets.size(); ++i) SCAN_REQUIRE(offsets[i] >= offsets[i - 1]);
    return offsets;
}

// The strings of a child array of a list, which has no nulls.
std::vector<std::string> strings_of(const ArrowArray& array, bool large) {
    require_node(array, 3, 0);
    SCAN_REQUIRE(array.null_count == 0);
    std::vector<std::int64_t> offsets = offsets_of(array, large);
    std::vector<std::string> out;
    const auto* data = static_cast<const char*>(array.buffers[2]);
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
        out.emplace_back(data + offsets[i], static_cast<std::size_t>(offsets[i + 1] - offsets[i]));
    return out;
}

std::vector<std::int64_t> numbers_of(const ArrowArray& array) {
    require_node(array, 2, 0);
    SCAN_REQUIRE(array.null_count == 0);
    const auto* values = static_cast<const std::int64_t*>(array.buffers[1]);
    return std::vector<std::int64_t>(values, values + array.length);
}

// The name must be a real string even when it is expected to be empty: a null pointer fails before
// the comparison.
void require_field(const ArrowSchema& schema, std::string_view format, std::string_view name, std::int64_t children) {
    SCAN_REQUIRE(schema.release != nullptr && schema.format && schema.name);
    SCAN_REQUIRE(std::string_view(schema.format) == format && std::string_view(schema.name) == name);
    SCAN_REQUIRE(schema.n_children == children && (children == 0 || schema.children));
    SCAN_REQUIRE(schema.dictionary == nullptr);
}

}  // namespace

// Copies the bytes into a heap block of exactly their size, so a memory checker can see a read
// past the end. An empty input still gets a non-null block, unlike an absent buffer; the copy is
// skipped then because the view's pointer may be null.
void OwnedArray::add_buffer(std::string_view bytes) {
    blocks_.emplace_back(new unsigned char[bytes.size()]);
    if (!bytes.empty()) std::memcpy(blocks_.back().get(), bytes.data(), bytes.size());
    sizes_.push_back(bytes.size());
}

// Holds a place with a null pointer, so that the buffers after it keep their positions. It serves
// as the validity buffer of an array without nulls.
void OwnedArray::add_absent_buffer() {
    blocks_.emplace_back();
    sizes_.push_back(0);
}

// Rebuilds the pointer list on each call, so buffers added later appear only after another call,
// and a buffers pointer taken from an earlier call may dangle. The call also sets release again,
// which makes an array that was marked released usable once more.
ArrowArray& OwnedArray::array() {
    pointers_.clear();
    for (const auto& block : blocks_) pointers_.push_back(block.get());
    array_.length = length;
    array_.null_count = null_count;
    array_.offset = offset;
    array_.n_buffers = static_cast<std::int64_t>(pointers_.size());
    array_.n_children = 0;
    array_.buffers = pointers_.data();
    array_.children = nullptr;
    array_.dictionary = dictionary_ ? &dictionary_->array() : nullptr;
    array_.release = mark_released;
    array_.private_data = nullptr;
    return array_;
}

// Builds a slice: shape.offset extra rows in front, the given rows, and one extra row behind. With
// offset 2 and three rows, the buffers cover six rows while length is 3. A reader that ignores the
// offset or runs too far meets the outside text.
OwnedArray string_array(const Rows& rows, StringLayout layout, const Shape& shape) {
    Rows all(shape.offset, std::string(kOutside));
    all.insert(all.end(), rows.begin(), rows.end());
    all.emplace_back(std::string(kOutside));
    std::vector<bool> valid;
    std::int64_t nulls = 0;
    for (const auto& row : all) {
        valid.push_back(row.has_value());
        nulls += !row;
    }
    OwnedArray out;
    out.length = static_cast<std::int64_t>(rows.size());
    out.offset = static_cast<std::int64_t>(shape.offset);
    // The outside rows are valid, so nulls counts only rows within the slice. -1 is Arrow's mark
    // for a count not yet computed.
    out.null_count = shape.unknown_null_count ? -1 : nulls;
    // Decided by the real number of nulls, so an array that reports -1 may come with or without a
    // bitmap.
    if (nulls)
        out.add_buffer(bitmap(valid));
    else
        out.add_absent_buffer();
    switch (layout) {
        case StringLayout::utf8: add_offsets_and_data<std::int32_t>(out, all); break;
        case StringLayout::large_utf8: add_offsets_and_data<std::int64_t>(out, all); break;
        case StringLayout::utf8_view: add_views(out, all, shape.view_buffer_bytes); break;
    }
    return out;
}

// Makes an index array that owns its dictionary. The indices are not checked against the values,
// so out-of-range ones can be built on purpose.
OwnedArray dictionary_array(const std::vector<std::optional<std::int64_t>>& indices, char format, OwnedArray values,
                            std::size_t offset) {
    const std::size_t width = index_width(format);
    // The indices outside the slice lie outside every dictionary.
    std::string bytes(width * (offset + indices.size() + 1), '\xFF');
    std::vector<bool> valid(offset, true);
    std::int64_t nulls = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // A null row stores index 0 beneath its cleared validity bit.
        const std::int64_t index = indices[i].value_or(0);
        // In the machine's byte order, cut to the width (two's complement).
        char* at = bytes.data() + width * (offset + i);
        // The signed cast serves unsigned formats as well, since the bit pattern is the same: 200
        // becomes -56 in 8 bits, byte 0xC8, which format 'C' reads as 200.
        switch (width) {
            case 1: {
                const auto narrow = static_cast<std::int8_t>(index);
                std::memcpy(at, &narrow, 1);
                break;
            }
            case 2: {
                const auto narrow = static_cast<std::int16_t>(index);
                std::memcpy(at, &narrow, 2);
                break;
            }
            case 4: {
                const auto narrow = static_cast<std::int32_t>(index);
                std::memcpy(at, &narrow, 4);
                break;
            }
            default: std::memcpy(at, &index, 8); break;
        }
        valid.push_back(indices[i].has_value());
        nulls += !indices[i];
    }
    // The entry behind the slice is marked valid like those before it, so only the offset and
    // length keep a reader away from its index.
    valid.push_back(true);
    OwnedArray out;
    out.length = static_cast<std::int64_t>(indices.size());
    out.offset = static_cast<std::int64_t>(offset);
    out.null_count = nulls;
    if (nulls)
        out.add_buffer(bitmap(valid));
    else
        out.add_absent_buffer();
    out.add_buffer(bytes);
    out.set_dictionary(std::move(values));
    return out;
}

// Works out the rows a dictionary array stands for. A row is null if its index is null or if the
// value it points at is null. Indices must lie within values, as the access is unchecked.
Rows rows_of(const Rows& values, const std::vector<std::optional<std::int64_t>>& indices) {
    Rows rows;
    for (const auto& index : indices) rows.push_back(index ? values[static_cast<std::size_t>(*index)] : std::nullopt);
    return rows;
}

// Overwrites one view of a utf8_view array in place, for example with a length or position that
// does not match the buffers. The row counts from the slice's start: offset 2 and row 1 reach byte
// 16 * 3 = 48. Bytes 4 to 7, the prefix, keep their old content.
void set_view(OwnedArray& array, std::size_t row, View view) {
    char* at = array.buffer<char>(1) + 16 * (static_cast<std::size_t>(array.offset) + row);
    std::memcpy(at, &view.length, 4);
    std::memcpy(at + 8, &view.buffer, 4);
    std::memcpy(at + 12, &view.start, 4);
}

// Picks the overload for the alternative the value holds. Quotes inside texts are not escaped, so
// the result is for people to read, not to parse.
std::string shown(const Value& value) {
    struct Show {
        std::string operator()(Null) const { return "null"; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return "'" + s + "'"; }
        std::string operator()(const StringList& list) const {
            std::string out = "[";
            for (const std::string& s : list) out += "'" + s + "' ";
            return out + "]";
        }
        std::string operator()(const MatchList& list) const {
            std::string out = "[";
            for (const Match& m : list)
                out += "('" + m.emoji + "' " + std::to_string(m.start) + "-" + std::to_string(m.end) + ") ";
            return out + "]";
        }
    };
    return std::visit(Show{}, value);
}

// Decodes an exported array of the given type, one Value per row. Rows start as Null and only
// valid ones are overwritten, so a null row never shows what its buffers hold.
std::vector<Value> read_array(const ArrowArray& array, OutputType type) {
    // The comparison gives 1 for both list kinds and 0 otherwise: a list has a single child with
    // the items of all rows.
    const std::int64_t children = type.kind == OutputKind::string_list || type.kind == OutputKind::match_list;
    // Strings have validity, offsets and data; lists have validity and offsets, the others
    // validity and values.
    const std::int64_t buffers = type.kind == OutputKind::string ? 3 : 2;
    require_node(array, buffers, children);
    const std::vector<bool> valid = validity_of(array);
    const auto rows = static_cast<std::size_t>(array.length);
    std::vector<Value> out(rows, Null{});
    switch (type.kind) {
        case OutputKind::int64:
            for (std::size_t i = 0; i < rows; ++i)
                if (valid[i]) out[i] = static_cast<const std::int64_t*>(array.buffers[1])[i];
            break;
        case OutputKind::boolean:
            for (std::size_t i = 0; i < rows; ++i)
                if (valid[i]) out[i] = bit(array.buffers[1], static_cast<std::int64_t>(i));
            break;
        case OutputKind::float64:
            for (std::size_t i = 0; i < rows; ++i)
                if (valid[i]) out[i] = static_cast<const double*>(array.buffers[1])[i];
            break;
        case OutputKind::string: {
            std::vector<std::int64_t> offsets = offsets_of(array, type.large);
            const auto* data = static_cast<const char*>(array.buffers[2]);
            for (std::size_t i = 0; i < rows; ++i) {
                // A null row takes no bytes.
                if (!valid[i]) SCAN_REQUIRE(offsets[i + 1] == offsets[i]);
                if (valid[i])
                    out[i] = std::string(data + offsets[i], static_cast<std::size_t>(offsets[i + 1] - offsets[i]));
            }
            break;
        }
        case OutputKind::string_list:
        case OutputKind::match_list: {
            std::vector<std::int64_t> offsets = offsets_of(array, type.large);
            const ArrowArray& items = *array.children[0];
            std::vector<std::string> texts;
            std::vector<std::int64_t> starts, ends;
            if (type.kind == OutputKind::string_list) {
                texts = strings_of(items, type.large);
            } else {
                // A match list's items are a struct, whose only buffer is validity; its three
                // children hold the text, start and end of each match.
                require_node(items, 1, 3);
                SCAN_REQUIRE(items.null_count == 0);
                texts = strings_of(*items.children[0], type.large);
                starts = numbers_of(*items.children[1]);
                ends = numbers_of(*items.children[2]);
                for (std::int64_t i = 0; i < 3; ++i) SCAN_REQUIRE(items.children[i]->length == items.length);
            }
            // The last offset must equal the number of items, so none are left over. As offsets
            // start at 0 and never decrease, this also keeps each row's range below within texts.
            SCAN_REQUIRE(static_cast<std::int64_t>(texts.size()) == items.length && items.length == offsets.back());
            for (std::size_t i = 0; i < rows; ++i) {
                if (!valid[i]) SCAN_REQUIRE(offsets[i + 1] == offsets[i]);
                if (!valid[i]) continue;
                // Offsets 0, 2, 2, 3 give row 0 the items 0 and 1, row 1 none, and row 2 item 2.
                // An empty list and a null one have the same offsets and differ only in validity.
                const auto first = static_cast<std::size_t>(offsets[i]),
                           last = static_cast<std::size_t>(offsets[i + 1]);
                if (type.kind == OutputKind::string_list) {
                    out[i] = StringList(texts.begin() + first, texts.begin() + last);
                    continue;
                }
                MatchList matches;
                for (std::size_t item = first; item < last; ++item)
                    matches.push_back({texts[item], starts[item], ends[item]});
                out[i] = std::move(matches);
            }
            break;
        }
    }
    return out;
}

// Compares the schema with the Arrow format strings for the type; large selects the 64-bit offset
// forms "U" and "+L", for a list and its texts alike. Each parent is checked before its children
// are read, since require_field confirms the child count.
void check_schema(const ArrowSchema& schema, OutputType type) {
    const std::string_view string = type.large ? "U" : "u";
    const std::string_view list = type.large ? "+L" : "+l";
    switch (type.kind) {
        case OutputKind::int64: require_field(schema, "l", "", 0); return;
        case OutputKind::boolean: require_field(schema, "b", "", 0); return;
        case OutputKind::float64: require_field(schema, "g", "", 0); return;
        case OutputKind::string: require_field(schema, string, "", 0); return;
        case OutputKind::string_list:
            require_field(schema, list, "", 1);
            require_field(*schema.children[0], string, "item", 0);
            return;
        case OutputKind::match_list: {
            require_field(schema, list, "", 1);
            const ArrowSchema& item = *schema.children[0];
            require_field(item, "+s", "item", 3);
            require_field(*item.children[0], string, "emoji", 0);
            require_field(*item.children[1], "l", "match_start", 0);
            require_field(*item.children[2], "l", "match_end", 0);
            return;
        }
    }
}

}  // namespace scan::test::arrow
