#pragma once

// The source of rewrite.hpp for demojize and replace_emoji: every emoji that
// the scanner finds is replaced, and every variation selector outside all
// emoji is dropped.

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/code_unit.hpp"
#include "common/platform.hpp"
#include "text/emoji_scanner.hpp"
#include "text/rewrite.hpp"
#include "text/simd/block.hpp"

namespace scan::text {

// On the block of the implementation that runs it (text/implementation.hpp).
template <CodeUnit Unit, class Block>
class EmojiSourceOn {
public:
    // The scanner knows the range of all it passed without stopping.
    static constexpr bool kKnowsKeptTop = true;

    // Half as much again as the text: a name is a little longer than its
    // emoji, so that room holds most texts that demojize.
    static constexpr std::size_t first_room(std::size_t text_size) { return text_size + text_size / 2; }

    // The text must outlive the source.
    explicit EmojiSourceOn(std::span<const Unit> text) : scanner_(text, Stops::selectors_too) {}

    SCAN_ALWAYS_INLINE RewriteStep next() {
        const ScanStep step = scanner_.next();
        switch (step.what) {
            case Found::emoji: return {Stretch::replaced, step.id, step.start, step.end};
            case Found::stray_selector: return {Stretch::dropped, 0, step.start, step.end};
            case Found::surrogate: return {Stretch::surrogate, 0, step.start, step.end};
            case Found::end: break;
        }
        return {Stretch::end, 0, step.start, step.end};
    }

    SCAN_ALWAYS_INLINE bool kept_beyond(std::uint32_t top) const { return scanner_.passed_beyond(top); }
    std::uint32_t kept_top() const { return scanner_.passed_top(); }

private:
    EmojiScanner<Unit, true, Block> scanner_;
};

template <CodeUnit Unit>
using EmojiSource = EmojiSourceOn<Unit, simd::NativeBlock>;

}  // namespace scan::text
