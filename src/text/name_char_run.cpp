/*
 * Gives the name-run kernel one entry point per code unit width, each using the native block type
 * and returning the kernel's result unchanged.
 */
#include "text/name_char_run.hpp"

#include "text/kernels/name_run.hpp"
#include "text/simd/block.hpp"

namespace scan::text {

std::size_t end_of_name_run(std::span<const std::uint8_t> text, std::size_t pos) {
    return kernels::end_of_name_run<simd::NativeBlock>(text, pos);
}
std::size_t end_of_name_run(std::span<const std::uint16_t> text, std::size_t pos) {
    return kernels::end_of_name_run<simd::NativeBlock>(text, pos);
}
std::size_t end_of_name_run(std::span<const std::uint32_t> text, std::size_t pos) {
    return kernels::end_of_name_run<simd::NativeBlock>(text, pos);
}

}  // namespace scan::text
