#pragma once

// emoji_count and emoji_list over many texts one after another, as a column's
// rows are: inline, with one scanner of each width whose constants are made
// once. A template of the block, so that a file built for another
// instruction set (text/implementation.hpp) makes a class of its own.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "text/emoji_scanner.hpp"
#include "text/listing.hpp"
#include "text/simd/block.hpp"

namespace scan::text {

template <class Block>
class ReusedScannersOn {
public:
    template <CodeUnit Unit>
    SCAN_ALWAYS_INLINE std::optional<std::uint64_t> count(std::span<const Unit> text, std::uint32_t top) {
        if (!may_need_scan(top)) return 0;
        EmojiScanner<Unit, false, Block>& scanner = scanner_of<Unit>();
        scanner.restart(text);
        std::uint64_t count = 0;
        while (scanner.next_match()) ++count;
        if (scanner.surrogate_seen()) return std::nullopt;
        return count;
    }

    template <CodeUnit Unit>
    SCAN_ALWAYS_INLINE bool list(std::span<const Unit> text, std::uint32_t top, std::vector<EmojiMatch>& matches) {
        matches.clear();
        if (!may_need_scan(top)) return true;
        EmojiScanner<Unit, false, Block>& scanner = scanner_of<Unit>();
        scanner.restart(text);
        while (auto match = scanner.next_match()) matches.push_back(*match);
        return !scanner.surrogate_seen();
    }

private:
    template <CodeUnit Unit>
    EmojiScanner<Unit, false, Block>& scanner_of() {
        if constexpr (sizeof(Unit) == 1)
            return latin1_;
        else if constexpr (sizeof(Unit) == 2)
            return ucs2_;
        else
            return ucs4_;
    }

    EmojiScanner<std::uint8_t, false, Block> latin1_{std::span<const std::uint8_t>()};
    EmojiScanner<std::uint16_t, false, Block> ucs2_{std::span<const std::uint16_t>()};
    EmojiScanner<std::uint32_t, false, Block> ucs4_{std::span<const std::uint32_t>()};
};

using ReusedScanners = ReusedScannersOn<simd::NativeBlock>;

}  // namespace scan::text
