/*
 * Joins blocks of row results into a column in Arrow's buffer layout and exports it through the C
 * data interface. place claims a block's ranges and sets the bits in bytes it may share with its
 * neighbours; write then fills those ranges and the bytes that are the block's alone. Placements
 * go one after another, since they move the sizes and the row count. Writes of different
 * placements touch separate bytes, so they can run side by side while no buffer grows. Exported
 * arrays share ownership of their chunk and can outlive the stream.
 */
#include "columns/column_output.hpp"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace scan::columns {
namespace {

// A buffer of a result is written once, right after it is made. Where it is
// large, it asks for pages of 2 MB (transparent huge pages, where the system
// gives them on advice): a page fault where there were 512 of 4 kB, which
// took more time than the rows of an ASCII text result, and serialised the
// threads that write the blocks. Only whole pages within it: the first and
// last may be shared with other memory.
void advise_huge_pages([[maybe_unused]] unsigned char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    constexpr std::size_t kAdvisedFrom = 4 * kHugePage;
    if (size < kAdvisedFrom) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end down to a multiple of 2 MB: 9 MB at 0x500010 give
    // 0x600000 to 0xE00000, four whole pages.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    // Advice only: where it is refused the pages are the ordinary ones.
    if (first < last) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

Bytes::~Bytes() { std::free(data_); }

// Grows by at least half, so many small appends cost few copies: at a capacity of 100, asking for
// 101 gives 150. realloc may move the buffer, which ends all pointers into it. If it fails, data_
// still holds the old block, and the exception leaves the contents as they were.
void Bytes::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    capacity = std::max(capacity, capacity_ + capacity_ / 2);
    void* grown = std::realloc(data_, capacity);
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<unsigned char*>(grown);
    capacity_ = capacity;
    advise_huge_pages(data_, capacity_);
}

// data must not point into this buffer, which reserve may move before the copy. The early return
// also keeps a null data of size 0 away from memcpy.
void Bytes::append(const void* data, std::size_t size) {
    if (size == 0) return;
    reserve(size_ + size);
    std::memcpy(data_ + size_, data, size);
    size_ += size;
}

// Leaves the claimed bytes unset for a later write. It returns an offset, not a pointer, because
// an offset stays right when the buffer moves.
std::size_t Bytes::claim(std::size_t size) {
    reserve(size_ + size);
    const std::size_t at = size_;
    size_ += size;
    return at;
}

// Zeroes the new bytes, which the bit maps need because set_bits only adds ones. The pointer holds
// until the buffer next grows.
unsigned char* Bytes::extend(std::size_t size) {
    reserve(size_ + size);
    unsigned char* at = data_ + size_;
    std::memset(at, 0, size);
    size_ += size;
    return at;
}

// A buffer that was never allocated still gives a non-null address, with 16 zero bytes aligned for
// 64-bit values.
const unsigned char* Bytes::data() const {
    static const std::int64_t empty[2] = {0, 0};
    return data_ ? data_ : reinterpret_cast<const unsigned char*>(empty);
}

// The bit maps get their full size here and are not grown later, so the blocks placed in this
// chunk must not exceed rows in total. The added byte covers a partial last one: 10 rows take 10 /
// 8 + 1 = 2 bytes.
ChunkOutput::ChunkOutput(OutputType type, std::size_t rows, std::size_t input_bytes) : type_(type) {
    validity_.extend(rows / 8 + 1);  // zeroed: every row null until appended
    if (type.kind == OutputKind::boolean) values_.extend(rows / 8 + 1);
    const std::int64_t zero = 0;
    const std::size_t offset_width = type.large ? 8 : 4;
    // The buffers are made as large as the result will be, or likely be, at
    // once: growing one while the blocks are joined would copy it.
    switch (type.kind) {
        case OutputKind::int64:
        case OutputKind::float64: values_.reserve(rows * 8); break;
        case OutputKind::string:
            values_.reserve((rows + 1) * offset_width);
            string_data_.reserve(input_bytes + input_bytes / 4);
            break;
        default: break;
    }
    // Arrow has one offset more than there are entries, and the first is 0; the blocks add only
    // the ends. Strings of 2, 0 and 3 bytes give 0, 2, 2, 5.
    switch (type.kind) {
        case OutputKind::string: values_.append(&zero, offset_width); break;
        case OutputKind::string_list:
        case OutputKind::match_list:
            values_.append(&zero, offset_width);
            string_offsets_.append(&zero, offset_width);
            break;
        default: break;
    }
}

namespace {

// The rows of a block whose bits fill bytes of their own, [whole_from,
// whole_to); the rows before and after share their bytes with other blocks.
struct BitSpans {
    std::size_t whole_from;
    std::size_t whole_to;
};

// For 30 rows starting at row 13, head is 3: rows 0 to 2 finish byte 1, rows 3 to 26 fill bytes 2
// to 4, and rows 27 to 29 begin byte 5. With 2 rows at 13 no byte is whole, and the empty span at
// the end leaves both rows to the part before it.
BitSpans bit_spans(std::int64_t first, std::size_t rows) {
    const auto head = static_cast<std::size_t>((8 - first % 8) % 8);
    if (head >= rows) return {rows, rows};
    return {head, head + (rows - head) / 8 * 8};
}

// Sets bit first + i where set(i), for i in [from, to).
template <class Set>
void set_bits(unsigned char* bits, std::int64_t first, std::size_t from, std::size_t to, Set set) {
    // Bits count from the low end of a byte, as in Arrow: bit 13 is 0x20 in byte 1. The OR keeps
    // the neighbours' bits, but it reads and rewrites a shared byte, so two blocks must not do it
    // at once.
    for (std::size_t i = from; i < to; ++i) {
        const std::int64_t bit = first + static_cast<std::int64_t>(i);
        if (set(i)) bits[bit >> 3] |= static_cast<unsigned char>(1u << (bit & 7));
    }
}

// Writes the bytes that the block's rows fill alone, a byte at a time.
template <class Set>
void set_whole_bytes(unsigned char* bits, std::int64_t first, BitSpans spans, Set set) {
    // A span that is not empty starts at a multiple of 8, so the shift is exact. Plain assignment
    // will do, as no other block has bits in these bytes.
    unsigned char* byte = bits + ((first + static_cast<std::int64_t>(spans.whole_from)) >> 3);
    for (std::size_t i = spans.whole_from; i < spans.whole_to; i += 8) {
        unsigned value = 0;
        for (unsigned k = 0; k < 8; ++k) value |= (set(i + k) ? 1u : 0u) << k;
        *byte++ = static_cast<unsigned char>(value);
    }
}

// The validity bits of the eight rows from states, the first at bit 0: a row
// is valid exactly where the low bit of its state is set. The multiply moves
// byte k's bit to bit 56 + k, and no two partial products meet, so none carries.
unsigned value_bits(const RowState* states) {
    static_assert(static_cast<unsigned>(RowState::null) == 0 && static_cast<unsigned>(RowState::value) == 1 &&
                      static_cast<unsigned>(RowState::failed) == 2 && sizeof(RowState) == 1,
                  "only a value's state has its low bit set");
    std::uint64_t word;
    std::memcpy(&word, states, 8);
    if constexpr (std::endian::native == std::endian::big) {
        // Row k in byte k from the low end.
        word = (word << 32) | (word >> 32);
        word = (word & 0x0000FFFF0000FFFFull) << 16 | (word >> 16 & 0x0000FFFF0000FFFFull);
        word = (word & 0x00FF00FF00FF00FFull) << 8 | (word >> 8 & 0x00FF00FF00FF00FFull);
    }
    // The mask gives 0 for null and also for failed, whose set bit is bit 1. With values in rows 0
    // and 2 only, bits 0 and 16 move to 56 and 58, and the shift leaves 5.
    const std::uint64_t values = word & 0x0101010101010101ull;
    return static_cast<unsigned>((values * 0x0102040810204080ull) >> 56);
}

// The validity bytes that the block's rows fill alone, eight rows at a time.
void set_whole_validity(unsigned char* bits, std::int64_t first, BitSpans spans, const RowState* states) {
    unsigned char* byte = bits + ((first + static_cast<std::int64_t>(spans.whole_from)) >> 3);
    for (std::size_t i = spans.whole_from; i < spans.whole_to; i += 8)
        *byte++ = static_cast<unsigned char>(value_bits(states + i));
}

}  // namespace

bool ChunkOutput::offsets_hold(std::int64_t offset) const {
    return type_.large || offset <= std::numeric_limits<std::int32_t>::max();
}

// The ends count from the block's own start, so base shifts them: base 100 with ends 3, 3, 8 gives
// 103, 103, 108. The narrowing cast loses nothing, because place refuses a block whose last end is
// over the 32-bit limit.
void ChunkOutput::write_offsets(Bytes& offsets, std::size_t at, const std::vector<std::int64_t>& ends,
                                std::int64_t base) {
    if (type_.large) {
        auto* out = reinterpret_cast<std::int64_t*>(offsets.data() + at);
        for (std::size_t i = 0; i < ends.size(); ++i) out[i] = base + ends[i];
    } else {
        auto* out = reinterpret_cast<std::int32_t*>(offsets.data() + at);
        for (std::size_t i = 0; i < ends.size(); ++i) out[i] = static_cast<std::int32_t>(base + ends[i]);
    }
}

// Tells whether the block goes into memory already reserved. place does not ask this itself: its
// claims grow a buffer when they must, and that would move it under a write still running. The
// bits of a boolean column were all made in the constructor.
bool ChunkOutput::fits(const RowResults& block) const {
    const std::size_t rows = block.size(), width = offset_width();
    switch (type_.kind) {
        case OutputKind::int64:
        case OutputKind::float64: return values_.fits(rows * 8);
        case OutputKind::boolean: return true;
        case OutputKind::string: return values_.fits(rows * width) && string_data_.fits(block.bytes.size());
        case OutputKind::string_list:
        case OutputKind::match_list: {
            const std::size_t items = block.string_ends.size();
            return values_.fits(rows * width) && string_offsets_.fits(items * width) &&
                   string_data_.fits(block.bytes.size()) &&
                   (type_.kind == OutputKind::string_list || (starts_.fits(items * 8) && ends_.fits(items * 8)));
        }
    }
    return true;
}

// Where 32-bit offsets cannot reach the block's end, it returns false before anything is changed,
// so the chunk and at stay as they were.
bool ChunkOutput::place(const RowResults& block, Placement& at) {
    const std::size_t rows = block.size(), width = offset_width();
    const auto data = static_cast<std::int64_t>(string_data_.size());
    const auto items = static_cast<std::int64_t>(block.string_ends.size());
    switch (type_.kind) {
        case OutputKind::string:
            if (!offsets_hold(data + static_cast<std::int64_t>(block.bytes.size()))) return false;
            break;
        case OutputKind::string_list:
        case OutputKind::match_list:
            if (!offsets_hold(items_ + items) || !offsets_hold(data + static_cast<std::int64_t>(block.bytes.size())))
                return false;
            break;
        default: break;
    }
    at.row = length_;
    null_count_ += static_cast<std::int64_t>(block.nulls);
    // The bits at both edges are set here and not in write, so that blocks meeting in a byte take
    // turns. write calls bit_spans again with at.row, the same first row, and so gets the same
    // split.
    const BitSpans spans = bit_spans(length_, rows);
    const auto is_value = [&](std::size_t i) { return block.states[i] == RowState::value; };
    set_bits(validity_.data(), length_, 0, spans.whole_from, is_value);
    set_bits(validity_.data(), length_, spans.whole_to, rows, is_value);
    if (type_.kind == OutputKind::boolean) {
        const auto is_true = [&](std::size_t i) { return block.numbers[i] != 0; };
        set_bits(values_.data(), length_, 0, spans.whole_from, is_true);
        set_bits(values_.data(), length_, spans.whole_to, rows, is_true);
    }
    switch (type_.kind) {
        case OutputKind::int64:
        case OutputKind::float64: at.values_at = values_.claim(rows * 8); break;
        case OutputKind::boolean: break;
        case OutputKind::string:
            at.values_at = values_.claim(rows * width);
            at.data_at = string_data_.claim(block.bytes.size());
            break;
        case OutputKind::string_list:
        case OutputKind::match_list:
            at.values_at = values_.claim(rows * width);
            at.string_offsets_at = string_offsets_.claim(static_cast<std::size_t>(items) * width);
            at.data_at = string_data_.claim(block.bytes.size());
            at.items = items_;
            items_ += items;
            if (type_.kind == OutputKind::match_list) {
                at.matches_at = starts_.claim(static_cast<std::size_t>(items) * 8);
                // starts_ and ends_ grow in step, so matches_at serves for both.
                ends_.claim(static_cast<std::size_t>(items) * 8);
            }
            break;
    }
    length_ += static_cast<std::int64_t>(rows);
    return true;
}

void ChunkOutput::write(const RowResults& block, const Placement& at) {
    const auto copy = [](Bytes& to, std::size_t offset, const void* from, std::size_t size) {
        // An empty vector may have a null data(), which memcpy must not be given.
        if (size) std::memcpy(to.data() + offset, from, size);
    };
    const auto data = static_cast<std::int64_t>(at.data_at);
    const BitSpans spans = bit_spans(at.row, block.size());
    set_whole_validity(validity_.data(), at.row, spans, block.states.data());
    if (type_.kind == OutputKind::boolean)
        set_whole_bytes(values_.data(), at.row, spans, [&](std::size_t i) { return block.numbers[i] != 0; });
    switch (type_.kind) {
        case OutputKind::int64: copy(values_, at.values_at, block.numbers.data(), block.size() * 8); break;
        case OutputKind::float64: copy(values_, at.values_at, block.reals.data(), block.size() * 8); break;
        case OutputKind::boolean: break;
        case OutputKind::string:
            write_offsets(values_, at.values_at, block.string_ends, data);
            copy(string_data_, at.data_at, block.bytes.data(), block.bytes.size());
            break;
        case OutputKind::string_list:
        case OutputKind::match_list:
            // Offsets have two levels: rows point into items, and items into bytes. With 5 items
            // before the block, rows of 2, 0 and 1 items have the ends 2, 2, 3 and are written as
            // 7, 7, 8.
            write_offsets(values_, at.values_at, block.item_ends, at.items);
            write_offsets(string_offsets_, at.string_offsets_at, block.string_ends, data);
            copy(string_data_, at.data_at, block.bytes.data(), block.bytes.size());
            if (type_.kind == OutputKind::match_list) {
                copy(starts_, at.matches_at, block.starts.data(), block.starts.size() * 8);
                copy(ends_, at.matches_at, block.ends.data(), block.ends.size() * 8);
            }
            break;
    }
}

namespace {

// What an exported array holds: the owner of its buffers, and its children.
struct ExportedArray {
    // Each level has its own share, so a child that a consumer moves out keeps the buffers alive
    // without its parent.
    std::shared_ptr<const void> owner;
    std::vector<const void*> buffers;
    std::vector<ArrowArray> children;
    std::vector<ArrowArray*> child_pointers;
};

// In the interface a null release marks a struct as released or moved away, so a second call does
// nothing and such children are passed over. The children go first because their structs live
// inside exported.
void release_array(ArrowArray* array) {
    if (!array || !array->release) return;
    auto* exported = static_cast<ExportedArray*>(array->private_data);
    for (ArrowArray* child : exported->child_pointers)
        if (child->release) child->release(child);
    delete exported;
    array->release = nullptr;
}

struct Node {
    std::int64_t length;
    std::int64_t null_count;
    std::vector<const void*> buffers;
    std::vector<Node> children;
};

void export_node(const Node& node, const std::shared_ptr<const void>& owner, ArrowArray* out) {
    auto exported = std::make_unique<ExportedArray>();
    exported->owner = owner;
    exported->buffers = node.buffers;
    // Sized once, before any address is taken: growing later would move the children and leave
    // child_pointers dangling.
    exported->children.resize(node.children.size());
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        export_node(node.children[i], owner, &exported->children[i]);
        exported->child_pointers.push_back(&exported->children[i]);
    }
    *out = ArrowArray{};
    out->length = node.length;
    out->null_count = node.null_count;
    out->offset = 0;
    out->n_buffers = static_cast<std::int64_t>(exported->buffers.size());
    out->n_children = static_cast<std::int64_t>(exported->children.size());
    out->buffers = exported->buffers.data();
    out->children = exported->child_pointers.empty() ? nullptr : exported->child_pointers.data();
    out->dictionary = nullptr;
    out->release = release_array;
    out->private_data = exported.release();
}

}  // namespace

// self must own this very object, since the exported buffers are its members.
void ChunkOutput::export_array(ArrowArray* out, std::shared_ptr<const ChunkOutput> self) const {
    // Arrow lets the validity buffer be absent when no row is null.
    const void* validity = null_count_ == 0 ? nullptr : validity_.data();
    Node node{length_, null_count_, {validity}, {}};
    switch (type_.kind) {
        case OutputKind::int64:
        case OutputKind::boolean:
        case OutputKind::float64: node.buffers.push_back(values_.data()); break;
        case OutputKind::string:
            node.buffers.push_back(values_.data());
            node.buffers.push_back(string_data_.data());
            break;
        case OutputKind::string_list:
        case OutputKind::match_list: {
            node.buffers.push_back(values_.data());
            Node strings{items_, 0, {nullptr, string_offsets_.data(), string_data_.data()}, {}};
            if (type_.kind == OutputKind::string_list) {
                node.children.push_back(std::move(strings));
                break;
            }
            Node starts{items_, 0, {nullptr, starts_.data()}, {}};
            Node ends{items_, 0, {nullptr, ends_.data()}, {}};
            // A struct array has no buffer but its validity. Its children must keep the order in
            // which export_schema names them.
            node.children.push_back(
                Node{items_, 0, {nullptr}, {std::move(strings), std::move(starts), std::move(ends)}});
            break;
        }
    }
    export_node(node, std::shared_ptr<const void>(std::move(self)), out);
}

namespace {

// Keeps the strings that format and name point to, since the Field they come from ends with
// export_schema.
struct ExportedSchema {
    std::string format;
    std::string name;
    std::vector<ArrowSchema> children;
    std::vector<ArrowSchema*> child_pointers;
};

void release_schema(ArrowSchema* schema) {
    if (!schema || !schema->release) return;
    auto* exported = static_cast<ExportedSchema*>(schema->private_data);
    for (ArrowSchema* child : exported->child_pointers)
        if (child->release) child->release(child);
    delete exported;
    schema->release = nullptr;
}

struct Field {
    std::string format;
    std::string name;
    std::vector<Field> children;
};

void export_field(const Field& field, ArrowSchema* out) {
    auto exported = std::make_unique<ExportedSchema>();
    exported->format = field.format;
    exported->name = field.name;
    exported->children.resize(field.children.size());
    for (std::size_t i = 0; i < field.children.size(); ++i) {
        export_field(field.children[i], &exported->children[i]);
        exported->child_pointers.push_back(&exported->children[i]);
    }
    *out = ArrowSchema{};
    out->format = exported->format.c_str();
    out->name = exported->name.c_str();
    out->metadata = nullptr;
    out->flags = ARROW_FLAG_NULLABLE;
    out->n_children = static_cast<std::int64_t>(exported->children.size());
    out->children = exported->child_pointers.empty() ? nullptr : exported->child_pointers.data();
    out->dictionary = nullptr;
    out->release = release_schema;
    out->private_data = exported.release();
}

}  // namespace

// The formats must agree with the buffers of export_array. u and +l promise 32-bit offsets, U and
// +L 64-bit ones, following the same flag that sets the offset width in the constructor. l, g and
// b are 64-bit integers, doubles and packed bits, and +s is a struct.
void export_schema(OutputType type, ArrowSchema* out) {
    const std::string string_format = type.large ? "U" : "u";
    const std::string list_format = type.large ? "+L" : "+l";
    Field field;
    switch (type.kind) {
        case OutputKind::int64: field = {"l", "", {}}; break;
        case OutputKind::boolean: field = {"b", "", {}}; break;
        case OutputKind::float64: field = {"g", "", {}}; break;
        case OutputKind::string: field = {string_format, "", {}}; break;
        case OutputKind::string_list: field = {list_format, "", {{string_format, "item", {}}}}; break;
        case OutputKind::match_list:
            field = {
                list_format,
                "",
                {{"+s", "item", {{string_format, "emoji", {}}, {"l", "match_start", {}}, {"l", "match_end", {}}}}}};
            break;
    }
    export_field(field, out);
}

namespace {

struct StreamState {
    std::shared_ptr<const ColumnResult> result;
    std::size_t next = 0;
};

// No exception may pass into a C caller, so it becomes an error code. The call changes no state
// and can be repeated.
int stream_schema(ArrowArrayStream* stream, ArrowSchema* out) {
    auto* state = static_cast<StreamState*>(stream->private_data);
    try {
        export_schema(state->result->type, out);
        return 0;
    } catch (...) {
        return ENOMEM;
    }
}

int stream_next(ArrowArrayStream* stream, ArrowArray* out) {
    auto* state = static_cast<StreamState*>(stream->private_data);
    try {
        // The interface marks the end by success with a released array. A result without chunks
        // ends at the first call.
        if (state->next == state->result->chunks.size()) {
            *out = ArrowArray{};
            out->release = nullptr;
            return 0;
        }
        const auto& chunk = state->result->chunks[state->next];
        chunk->export_array(out, chunk);
        // Moves on only after the export has succeeded, so a call after an error tries the same
        // chunk again.
        ++state->next;
        return 0;
    } catch (...) {
        return ENOMEM;
    }
}

// A static text that the caller does not free; ENOMEM is the one error code the callbacks return.
const char* stream_error(ArrowArrayStream*) { return "out of memory"; }

void stream_release(ArrowArrayStream* stream) {
    if (!stream || !stream->release) return;
    delete static_cast<StreamState*>(stream->private_data);
    stream->release = nullptr;
}

}  // namespace

void export_stream(std::shared_ptr<const ColumnResult> result, ArrowArrayStream* out) {
    auto state = std::make_unique<StreamState>();
    state->result = std::move(result);
    *out = ArrowArrayStream{};
    out->get_schema = stream_schema;
    out->get_next = stream_next;
    out->get_last_error = stream_error;
    out->release = stream_release;
    out->private_data = state.release();
}

}  // namespace scan::columns
