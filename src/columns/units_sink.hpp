#pragma once

// The sink of text/rewrite.hpp for the rows of a column: a buffer of the
// thread that runs them, kept from row to row, whose result is then written
// out as UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "columns/utf8_rows.hpp"
#include "common/code_unit.hpp"
#include "text/unit_kernels.hpp"

namespace scan::columns {

class UnitsSink {
public:
    UnitsSink() = default;
    UnitsSink(const UnitsSink&) = delete;
    UnitsSink& operator=(const UnitsSink&) = delete;
    ~UnitsSink() {
        std::free(data_);
        std::free(spare_);
    }

    // The room to first give the rewrite of a row, beyond the first room of
    // its source: the buffer is kept from row to row, so room for a few
    // names more costs no memory, and spares the growths that a short text
    // with emoji would take.
    static std::size_t room(std::size_t first_room) { return first_room + kNamesRoom; }

    bool start(std::size_t capacity, std::uint32_t top) {
        top_ = top;
        used_ = 0;
        reserve(data_, data_bytes_, capacity * width(top));
        return true;
    }
    bool grow(std::size_t used, std::size_t capacity) {
        (void)used;
        reserve(data_, data_bytes_, capacity * width(top_));
        return true;
    }
    bool widen(std::size_t used, std::size_t capacity, std::uint32_t top) {
        reserve(spare_, spare_bytes_, capacity * width(top));
        visit_units(top_, data_,
                    [&](auto* from) { visit_units(top, spare_, [&](auto* to) { text::copy_units(from, used, to); }); });
        std::swap(data_, spare_);
        std::swap(data_bytes_, spare_bytes_);
        top_ = top;
        return true;
    }
    template <CodeUnit Out>
    Out* units() const {
        return reinterpret_cast<Out*>(data_);
    }
    bool finish(std::size_t used) {
        used_ = used;
        return true;
    }

    // Appends the result's UTF-8.
    void append_to(std::string& out) const {
        visit_units(top_, data_, [&](auto* units) {
            append_utf8(std::span<const std::remove_pointer_t<decltype(units)>>(units, used_), top_, out);
        });
    }

private:
    static constexpr std::size_t kNamesRoom = 128;

    static std::size_t width(std::uint32_t top) { return top <= 0xFF ? 1 : top <= 0xFFFF ? 2 : 4; }

    template <class Operation>
    static void visit_units(std::uint32_t top, unsigned char* data, Operation operation) {
        if (top <= 0xFF)
            operation(reinterpret_cast<std::uint8_t*>(data));
        else if (top <= 0xFFFF)
            operation(reinterpret_cast<std::uint16_t*>(data));
        else
            operation(reinterpret_cast<std::uint32_t*>(data));
    }

    static void reserve(unsigned char*& data, std::size_t& bytes, std::size_t needed) {
        if (needed <= bytes && data) return;
        const std::size_t size = std::max<std::size_t>(needed, 64);
        void* grown = std::realloc(data, size);
        if (!grown) throw std::bad_alloc();
        data = static_cast<unsigned char*>(grown);
        bytes = size;
    }

    unsigned char* data_ = nullptr;
    std::size_t data_bytes_ = 0;
    unsigned char* spare_ = nullptr;
    std::size_t spare_bytes_ = 0;
    std::uint32_t top_ = 0x7F;
    std::size_t used_ = 0;
};

}  // namespace scan::columns
