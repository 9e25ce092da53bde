#include "database/nfkc.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/utf8.hpp"
#include "database/unicode_properties.hpp"

namespace scan::db {

namespace {

namespace hangul {
constexpr char32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
constexpr char32_t l_count = 19, v_count = 21, t_count = 28;
constexpr char32_t n_count = v_count * t_count, s_count = l_count * n_count;
}  // namespace hangul

// A decomposed character as the buffer holds it: the code point in the low 21
// bits, bit 21 set when it can be the second of a composition, and the
// canonical combining class in the top byte, so that ordering compares the
// top byte alone.
using Entry = std::uint32_t;
constexpr Entry kCodePointBits = 0x1FFFFF;
constexpr Entry kSecondBit = 1u << 21;
constexpr unsigned kClassShift = 24;

Entry make_entry(char32_t cp, const CharacterRecord& record) {
    Entry entry = cp | Entry(record.combining_class) << kClassShift;
    if (record.flags & character_flag::composition_second) entry |= kSecondBit;
    return entry;
}

unsigned class_of(Entry e) { return e >> kClassShift; }
char32_t code_point_of(Entry e) { return e & kCodePointBits; }

// The pending characters: a starter and what may still compose with it or
// reorder behind it. Names and ordinary words fit the inline part; only a long
// run of combining marks moves to the heap, once, and the heap part is reused.
class EntryBuffer {
public:
    EntryBuffer() = default;
    EntryBuffer(const EntryBuffer&) = delete;
    EntryBuffer& operator=(const EntryBuffer&) = delete;

    Entry* data() { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void shrink_to(std::size_t size) { size_ = size; }

    void push_back(Entry e) {
        if (size_ == capacity_) reserve(size_ + 1);
        data_[size_++] = e;
    }

    // Room for `size` entries; the entries kept are the first size() ones.
    void reserve(std::size_t size) {
        if (size <= capacity_) return;
        std::size_t capacity = std::max(size, 2 * capacity_);
        if (data_ == inline_.data()) {
            heap_.resize(capacity);
            std::memcpy(heap_.data(), inline_.data(), size_ * sizeof(Entry));
        } else {
            heap_.resize(capacity);
        }
        data_ = heap_.data();
        capacity_ = capacity;
    }

private:
    static constexpr std::size_t kInlineCapacity = 48;
    std::array<Entry, kInlineCapacity> inline_;
    std::vector<Entry> heap_;
    Entry* data_ = inline_.data();
    std::size_t size_ = 0;
    std::size_t capacity_ = kInlineCapacity;
};

std::uint32_t decomposition_offset(char32_t cp) {
    if (cp >= kCodePointLimit) return 0;
    constexpr unsigned shift = generated::kDecompositionShift;
    std::size_t block = generated::kDecompositionIndex1[cp >> shift];
    return generated::kDecompositionIndex2[(block << shift) | (cp & ((1u << shift) - 1))];
}

// 0 when the pair does not compose (U+0000 is never a composite).
char32_t compose_pair(char32_t first, char32_t second) {
    if (first - hangul::l_base < hangul::l_count) {
        if (second - hangul::v_base < hangul::v_count)
            return hangul::s_base +
                   ((first - hangul::l_base) * hangul::v_count + (second - hangul::v_base)) * hangul::t_count;
        return 0;
    }
    if (first - hangul::s_base < hangul::s_count && (first - hangul::s_base) % hangul::t_count == 0) {
        if (second - hangul::t_base - 1 < hangul::t_count - 1) return first + (second - hangul::t_base);
        return 0;
    }
    const CompositionPair* begin = generated::kCompositionPairs;
    const CompositionPair* end = begin + generated::kCompositionPairCount;
    const CompositionPair* found = std::lower_bound(
        begin, end, std::pair{first, second}, [](const CompositionPair& p, const std::pair<char32_t, char32_t>& key) {
            return p.first != key.first ? p.first < key.first : p.second < key.second;
        });
    return found != end && found->first == first && found->second == second ? found->composite : 0;
}

// Longer runs of marks are sorted by counting, so that no run costs more than
// linear time; runs this short are cheaper to insert one by one.
constexpr std::size_t kInsertionSortLimit = 16;

class Normalizer {
public:
    explicit Normalizer(std::string& out) : out_(out) {}

    void add_ascii(unsigned char byte) {
        flush();
        buffer_.push_back(byte);
    }

    // Appends the full compatibility decomposition of cp.
    void add(char32_t cp) {
        if (cp - hangul::s_base < hangul::s_count) {
            char32_t index = cp - hangul::s_base;
            add_decomposed(hangul::l_base + index / hangul::n_count);
            add_decomposed(hangul::v_base + index % hangul::n_count / hangul::t_count);
            if (index % hangul::t_count != 0) add_decomposed(hangul::t_base + index % hangul::t_count);
            return;
        }
        std::uint32_t offset = decomposition_offset(cp);
        if (offset == 0) {
            add_decomposed(cp);
            return;
        }
        // The data is acyclic and at most kDecompositionDepth mappings deep.
        std::uint32_t header = generated::kDecompositionData[offset];
        std::uint32_t length = header >> decomposition_word::length_shift & decomposition_word::length_mask;
        add(header & decomposition_word::code_point_mask);
        for (std::uint32_t i = 1; i < length; ++i) add(generated::kDecompositionData[offset + i]);
    }

    void flush() {
        if (buffer_.size() <= 1) {
            if (!buffer_.empty()) utf8::append(out_, code_point_of(buffer_.data()[0]));
            buffer_.clear();
            return;
        }
        reorder();
        compose();
        Entry* entries = buffer_.data();
        for (std::size_t i = 0, n = buffer_.size(); i < n; ++i) utf8::append(out_, code_point_of(entries[i]));
        buffer_.clear();
    }

private:
    static_assert(generated::kDecompositionDepth <= 8, "decomposition recursion stays shallow");

    void add_decomposed(char32_t cp) {
        const CharacterRecord& record = character_record(cp);
        // A starter that nothing composes onto starts afresh: what is pending
        // can neither reorder past it nor compose across it.
        if (record.combining_class == 0 && !(record.flags & character_flag::composition_second)) flush();
        buffer_.push_back(make_entry(cp, record));
    }

    // Canonical ordering: a stable sort of every run of non-starters by class.
    void reorder() {
        std::size_t n = buffer_.size();
        std::size_t i = 0;
        while (i < n) {
            if (class_of(buffer_.data()[i]) == 0) {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < n && class_of(buffer_.data()[j]) != 0) ++j;
            if (j - i > 1) sort_run(i, j);
            i = j;
        }
    }

    void sort_run(std::size_t first, std::size_t last) {
        std::size_t length = last - first;
        if (length <= kInsertionSortLimit) {
            Entry* run = buffer_.data() + first;
            for (std::size_t k = 1; k < length; ++k) {
                Entry e = run[k];
                std::size_t m = k;
                for (; m > 0 && class_of(run[m - 1]) > class_of(e); --m) run[m] = run[m - 1];
                run[m] = e;
            }
            return;
        }
        // Counting sort through scratch space behind the pending entries.
        std::size_t size = buffer_.size();
        buffer_.reserve(size + length);
        Entry* run = buffer_.data() + first;
        Entry* scratch = buffer_.data() + size;
        std::array<std::size_t, 256> starts{};
        for (std::size_t k = 0; k < length; ++k) ++starts[class_of(run[k])];
        std::size_t total = 0;
        for (std::size_t& start : starts) {
            std::size_t count = start;
            start = total;
            total += count;
        }
        for (std::size_t k = 0; k < length; ++k) scratch[starts[class_of(run[k])]++] = run[k];
        std::memcpy(run, scratch, length * sizeof(Entry));
    }

    // Canonical composition: a character joins the last starter unless a
    // starter or a character of its own class or higher stands between them.
    void compose() {
        Entry* entries = buffer_.data();
        std::size_t n = buffer_.size();
        constexpr unsigned kNoStarter = 256;  // above every class: nothing composes
        std::size_t starter = 0;
        unsigned last_class = class_of(entries[0]) == 0 ? 0 : kNoStarter;
        std::size_t kept = 1;
        for (std::size_t i = 1; i < n; ++i) {
            Entry e = entries[i];
            unsigned cls = class_of(e);
            if ((e & kSecondBit) && (last_class < cls || last_class == 0)) {
                if (char32_t composite = compose_pair(code_point_of(entries[starter]), code_point_of(e))) {
                    entries[starter] = composite;
                    continue;
                }
            }
            if (cls == 0) {
                starter = kept;
                last_class = 0;
            } else {
                last_class = cls;
            }
            entries[kept++] = e;
        }
        buffer_.shrink_to(kept);
    }

    std::string& out_;
    EntryBuffer buffer_;
};

}  // namespace

template <CodeUnit Unit>
void append_nfkc(std::string& out, std::span<const Unit> code_points) {
    Normalizer normalizer(out);
    for (Unit unit : code_points) {
        if (unit < 0x80)
            normalizer.add_ascii(static_cast<unsigned char>(unit));
        else
            normalizer.add(static_cast<char32_t>(unit));
    }
    normalizer.flush();
}

#define SCAN_INSTANTIATE(Unit) template void append_nfkc(std::string&, std::span<const Unit>);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

}  // namespace scan::db
