#pragma once

// The end of a run of name characters (database/unicode_properties.hpp,
// is_name_char) in a fixed-width text. Names are nearly all ASCII, so ASCII
// name characters are passed a block at a time (kernels/name_run.hpp);
// every other character is asked of the property table.

#include <cstddef>
#include <cstdint>
#include <span>

namespace scan::text {

// The first position at or after pos whose character is not a name
// character, or the text size.
std::size_t end_of_name_run(std::span<const std::uint8_t> text, std::size_t pos);
std::size_t end_of_name_run(std::span<const std::uint16_t> text, std::size_t pos);
std::size_t end_of_name_run(std::span<const std::uint32_t> text, std::size_t pos);

}  // namespace scan::text
