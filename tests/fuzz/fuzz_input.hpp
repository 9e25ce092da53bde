#pragma once

// The layout of a fuzzer input: one option byte, then fields, then the text.
//
//   option byte | field 1 0x1F | field 2 0x1F | ... | text
//
// Each field ends at the next unit separator (0x1F). A field whose separator
// is missing keeps its default and consumes nothing, so an input without any
// 0x1F is an option byte and a text, the form of the seeds. Fields and text
// are made valid UTF-8 by utf8_from_bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "utf8_from_bytes.hpp"

namespace scan::test {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t option_byte() {
        if (rest_.empty()) return 0;
        auto byte = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }

    std::string field(std::string_view default_value) {
        std::size_t end = rest_.find('\x1F');
        if (end == std::string_view::npos) return std::string(default_value);
        std::string value = utf8_from_bytes(rest_.substr(0, end));
        rest_.remove_prefix(end + 1);
        return value;
    }

    std::string text() { return utf8_from_bytes(rest_); }

private:
    std::string_view rest_;
};

// A copy of a text in a heap block of exactly its size, so that AddressSanitizer
// reports any read past its end (a std::string has spare capacity and a NUL).
class ExactCopy {
public:
    explicit ExactCopy(std::string_view text) : bytes_(new char[text.size()]), size_(text.size()) {
        text.copy(bytes_.get(), text.size());
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

}  // namespace scan::test
