#pragma once

// Names into emoji: every name written between the delimiters that the name
// lookup finds in the chosen language becomes the text of its emoji; all the
// rest of the text, delimiters of names not found included, stays as it is.
//
// The names are the source, and the emoji the inserter, of the rewrite of
// rewrite.hpp, which works on the fixed-width form of the text
// (unit_kernels.hpp), the form the interpreter keeps, and writes the result in
// its final form as it scans. Positions are code points.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.hpp"
#include "common/result.hpp"
#include "database/emoji_table.hpp"
#include "database/language.hpp"
#include "text/name_arguments.hpp"
#include "text/name_candidates.hpp"
#include "text/rewrite.hpp"
#include "text/substring_search.hpp"
#include "text/unit_kernels.hpp"

namespace scan::text {

struct EmojizeSettings {
    db::Language language;
    PresentationVariant variant;
    std::u32string opening;  // never empty
    std::u32string closing;  // never empty
};

// The arguments are checked in this order before the text is looked at: the
// language code, then the variant (absent, "text_type" or "emoji_type"), then
// that neither delimiter is empty. The first that fails is the error.
Result<EmojizeSettings> parse_emojize_settings(std::u32string_view language_code, Delimiters delimiters,
                                               std::optional<std::u32string_view> variant);

// The source of rewrite.hpp for emojize: each name that the lookup finds,
// with its delimiters, is replaced by the record it names.
template <CodeUnit Unit>
class NameSource {
public:
    // It reads no more of the kept text than its searches do.
    static constexpr bool kKnowsKeptTop = false;

    // The text's length for a short text: an emoji is shorter than its name,
    // so that room holds nearly every result (a text without names exactly).
    // A sixteenth of a long one, which the rewrite grows at the rate of what
    // it wrote (rewrite.hpp): a room larger than its result, given back at
    // the end, would teach the allocator too small a size for the next call.
    static constexpr std::size_t kWholeRoom = 16384;
    static constexpr std::size_t first_room(std::size_t text_size) {
        return text_size <= kWholeRoom ? text_size : text_size / 16;
    }

    // The text and the settings must outlive the source.
    NameSource(std::span<const Unit> text, const EmojizeSettings& settings);
    NameSource(const NameSource&) = delete;
    NameSource& operator=(const NameSource&) = delete;

    RewriteStep next();

private:
    std::span<const Unit> text_;
    db::Language language_;
    std::vector<Unit> opening_;
    std::vector<Unit> closing_;
    // Both only when the delimiters have units of this width: a code point
    // that has none occurs nowhere in such a text.
    std::optional<SubstringSearch<Unit>> openings_;
    std::optional<CandidateFinder<Unit>> candidates_;
    std::string key_;  // the key buffer that every lookup reuses
    std::size_t search_from_ = 0;
};

extern template class NameSource<std::uint8_t>;
extern template class NameSource<std::uint16_t>;
extern template class NameSource<std::uint32_t>;

// The inserter of rewrite.hpp for emojize: the text of the named record, in
// the requested presentation.
class EmojiInserter {
public:
    explicit EmojiInserter(PresentationVariant variant) : variant_(variant) {}

    template <CodeUnit Unit>
    SCAN_ALWAYS_INLINE Result<Insertion> measure(db::EmojiId id, std::span<const Unit>) {
        return emit(id);
    }

    template <CodeUnit Unit, CodeUnit Out>
    SCAN_ALWAYS_INLINE Out* write(db::EmojiId, std::span<const Unit>, Out* out) const {
        for (char32_t cp : emitted_) *out++ = static_cast<Out>(cp);
        return out;
    }

private:
    Insertion emit(db::EmojiId id);

    PresentationVariant variant_;
    std::vector<char32_t> emitted_;  // what the last measure emitted
};

// emojize of a text whose code points lie in the range of top
// (common/code_unit.hpp), written into sink (rewrite.hpp), whose result is first
// given room units (by default the source's first room).
template <CodeUnit Unit, class Sink>
RewriteEnd emojize(std::span<const Unit> text, std::uint32_t top, const EmojizeSettings& settings, Sink& sink,
                   Status& status, std::optional<std::size_t> room = std::nullopt) {
    NameSource<Unit> source(text, settings);
    EmojiInserter emoji(settings.variant);
    return rewrite_text(text, top, source, emoji, sink, room.value_or(NameSource<Unit>::first_room(text.size())),
                        status);
}

}  // namespace scan::text
