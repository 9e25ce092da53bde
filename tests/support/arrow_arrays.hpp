#pragma once

// Arrow arrays for the column tests and the fuzzer: arrays of text built in
// C++ (utf8, large_utf8, utf8_view, dictionaries), whose buffers a test may
// then break, and the arrays that the column layer exports read back into
// plain values, their structure checked on the way (SCAN_REQUIRE).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "columns/arrow_interface.hpp"
#include "columns/column_output.hpp"
#include "columns/string_chunk.hpp"

namespace scan::test::arrow {

using Rows = std::vector<std::optional<std::string>>;

// An array that owns its buffers, each a heap block of exactly its size, so
// that AddressSanitizer reports a read past one. array() stays valid while
// the OwnedArray lives; its release only marks it released.
class OwnedArray {
public:
    OwnedArray() = default;
    OwnedArray(OwnedArray&&) = default;
    OwnedArray& operator=(OwnedArray&&) = default;

    // The next buffer: a copy of bytes, or none at all (a null pointer).
    void add_buffer(std::string_view bytes);
    void add_absent_buffer();
    template <class T>
    T* buffer(std::size_t index) {
        return reinterpret_cast<T*>(blocks_[index].get());
    }
    std::size_t buffer_size(std::size_t index) const { return sizes_[index]; }
    std::size_t buffer_count() const { return blocks_.size(); }

    void set_dictionary(OwnedArray values) { dictionary_ = std::make_unique<OwnedArray>(std::move(values)); }
    OwnedArray& dictionary() { return *dictionary_; }

    std::int64_t length = 0;
    std::int64_t offset = 0;
    std::int64_t null_count = 0;

    // The C struct over the buffers as they are now.
    ArrowArray& array();

private:
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::vector<std::size_t> sizes_;
    std::vector<const void*> pointers_;
    std::unique_ptr<OwnedArray> dictionary_;
    ArrowArray array_{};
};

struct Shape {
    // Rows before the array's own, which its offset skips (a slice); their
    // text is made to differ from every row's, so that reading one shows.
    std::size_t offset = 0;
    // utf8_view: the most bytes of a variadic buffer, so that long rows
    // spread over several.
    std::size_t view_buffer_bytes = 1 << 16;
    // A null count of -1 (not computed), which the bitmap then decides.
    bool unknown_null_count = false;
};

// An array of rows in a layout; a validity bitmap when some row is null.
OwnedArray string_array(const Rows& rows, columns::StringLayout layout, const Shape& shape = {});

// A dictionary-encoded array: indices of an integer format ('c' int8, 'i'
// int32, 'l' int64 ...), a null index for nothing, over the dictionary values.
OwnedArray dictionary_array(const std::vector<std::optional<std::int64_t>>& indices, char format, OwnedArray values,
                            std::size_t offset = 0);

// The rows an array refers to: what the column layer must read from it.
Rows rows_of(const Rows& values, const std::vector<std::optional<std::int64_t>>& indices);

// utf8_view: the 16-byte view of a row (within the slice), to break it.
struct View {
    std::int32_t length;
    std::int32_t buffer;
    std::int32_t start;
};
void set_view(OwnedArray& array, std::size_t row, View view);

// A result row read back.
struct Null {
    bool operator==(const Null&) const = default;
};
struct Match {
    std::string emoji;
    std::int64_t start;
    std::int64_t end;
    bool operator==(const Match&) const = default;
};
using StringList = std::vector<std::string>;
using MatchList = std::vector<Match>;
using Value = std::variant<Null, std::int64_t, bool, double, std::string, StringList, MatchList>;

std::string shown(const Value& value);

// Reads an exported array of a result type, checking its structure: the
// buffers and children the type has, offset 0, offsets from 0 that never
// decrease, the null count of its bitmap, children of its length.
std::vector<Value> read_array(const ArrowArray& array, columns::OutputType type);

// Checks an exported schema of a result type: formats, child names, flags.
void check_schema(const ArrowSchema& schema, columns::OutputType type);

}  // namespace scan::test::arrow
