#pragma once

// Emoji into names: each emoji becomes its name in the chosen language
// between the caller's delimiters.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "common/code_unit.hpp"
#include "common/debug_check.hpp"
#include "common/platform.hpp"
#include "common/result.hpp"
#include "database/language.hpp"
#include "database/name_tables.hpp"
#include "text/any_sink.hpp"
#include "text/emoji_scanner.hpp"
#include "text/emoji_source.hpp"
#include "text/implementation.hpp"
#include "text/kernels/convert_units.hpp"
#include "text/kernels/copy_short.hpp"
#include "text/name_arguments.hpp"
#include "text/rewrite.hpp"
#include "text/simd/block.hpp"
#include "text/unchanged_copy.hpp"
#include "text/unit_kernels.hpp"

namespace scan::text {

// Widens count ASCII bytes into units of Out: sixteen at a time (one block)
// from sixteen on, eight at a time (a fixed copy that the compiler does in a
// few vector instructions) from eight, the last step overlapping the one
// before where count is no multiple of it.
template <CodeUnit Out>
SCAN_ALWAYS_INLINE void widen_ascii(const std::uint8_t* in, std::size_t count, Out* out) {
    if (count >= 16) {
        kernels::copy_units<simd::NativeBlock>(in, count, out);
        return;
    }
    auto eight = [&](std::size_t at) {
        Out units[8];
        for (std::size_t k = 0; k < 8; ++k) units[k] = in[at + k];
        std::memcpy(out + at, units, sizeof(units));
    };
    if (count >= 8) {
        eight(0);
        eight(count - 8);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i];
}

// Writes count code points of a name from their UTF-8, each of which fits
// Out, and returns the end of them; top is the range top of the largest.
// Names are short and valid UTF-8 (the generator checks them), so each is
// decoded as it is written.
template <CodeUnit Out>
SCAN_ALWAYS_INLINE Out* write_name_units(const char* utf8, std::size_t count, std::uint32_t top, Out* out) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(utf8);
    if (top == 0x7F) {  // ASCII: a byte a code point
        if constexpr (sizeof(Out) == 1) {
            copy_short(in, count, out);
        } else {
            widen_ascii(in, count, out);
        }
        return out + count;
    }
    Out* end = out + count;
    for (; out != end; ++out) {
        const std::uint32_t lead = *in;
        if (lead < 0x80) {
            *out = static_cast<Out>(lead);
            in += 1;
        } else if (lead < 0xE0) {
            *out = static_cast<Out>((lead & 0x1F) << 6 | (in[1] & 0x3Fu));
            in += 2;
        } else if (lead < 0xF0) {
            *out = static_cast<Out>((lead & 0x0F) << 12 | (in[1] & 0x3Fu) << 6 | (in[2] & 0x3Fu));
            in += 3;
        } else {
            *out =
                static_cast<Out>((lead & 0x07) << 18 | (in[1] & 0x3Fu) << 12 | (in[2] & 0x3Fu) << 6 | (in[3] & 0x3Fu));
            in += 4;
        }
    }
    return out;
}

// The inserter of rewrite.hpp for demojize.
class NameInserter {
public:
    // The delimiters are code points, used as given.
    NameInserter(db::Language language, std::u32string opening, std::u32string closing);

    template <CodeUnit Unit>
    SCAN_ALWAYS_INLINE Insertion measure(db::EmojiId id, std::span<const Unit>) const {
        const db::NameToPrint name = names_.name(id);
        // Every record has a name with its two colons in every language.
        SCAN_DCHECK(name.code_points > 2, "record without a name");
        return Insertion{name.code_points - 2 + delimiters_.length, std::max(name.range_top, delimiters_.top)};
    }

    template <CodeUnit Unit, CodeUnit Out>
    SCAN_ALWAYS_INLINE Out* write(db::EmojiId id, std::span<const Unit>, Out* out) const {
        const db::NameToPrint name = names_.name(id);
        // The stored names have the default delimiters already: an ASCII one
        // is copied whole.
        if (colons_ && name.range_top == 0x7F) return write_name_units(name.utf8, name.code_points, 0x7F, out);
        if (colons_) {
            *out++ = ':';
        } else {
            for (char32_t cp : opening_) *out++ = static_cast<Out>(cp);
        }
        // The colons are one byte each.
        out = write_name_units(name.utf8 + 1, name.code_points - 2, name.range_top, out);
        if (colons_) {
            *out++ = ':';
            return out;
        }
        for (char32_t cp : closing_) *out++ = static_cast<Out>(cp);
        return out;
    }

private:
    db::NamesToPrint names_;
    std::u32string opening_;
    std::u32string closing_;
    bool colons_;
    Insertion delimiters_;
};

// Each emoji of text named into sink, the rest copied; the result is first
// given room units.
// The rewrite runs in the chosen implementation (text/implementation.hpp).
template <CodeUnit Unit, class Sink>
SCAN_NOINLINE RewriteEnd write_names(std::span<const Unit> text, std::uint32_t top, db::Language language,
                                     Delimiters&& delimiters, Sink& sink, std::size_t room, Status& status) {
    const NameInserter names(language, std::move(delimiters.opening), std::move(delimiters.closing));
    SinkRef<Sink> any_sink(sink);
    return operations<Unit>().write_names(text, top, names, any_sink, room, status);
}

// demojize with names made once for many texts, each of whose code points
// lie in the range of its top, whose result is first given room units (by
// default the source's first room): a text that can hold no emoji and no
// selector comes back as it is.
template <CodeUnit Unit, class Sink>
SCAN_ALWAYS_INLINE RewriteEnd demojize(std::span<const Unit> text, std::uint32_t top, const NameInserter& names,
                                       Sink& sink, Status& status, std::optional<std::size_t> room = std::nullopt) {
    if (!may_need_scan(top)) return copy_unchanged(text, top, sink, status);
    EmojiSource<Unit> source(text);
    return rewrite_text(text, top, source, names, sink, room.value_or(EmojiSource<Unit>::first_room(text.size())),
                        status);
}

// demojize of a text whose code points lie in the range of top
// (common/code_unit.hpp), written into sink (rewrite.hpp), whose result is first
// given room units (by default the source's first room). The language code is
// parsed first; an unsupported one is the error, unless the text holds a
// surrogate, which as an invalid argument comes first. A text that can hold
// no emoji and no selector comes back as it is.
template <CodeUnit Unit, class Sink>
SCAN_ALWAYS_INLINE RewriteEnd demojize(std::span<const Unit> text, std::uint32_t top, std::u32string_view language_code,
                                       Delimiters&& delimiters, Sink& sink, Status& status,
                                       std::optional<std::size_t> room = std::nullopt) {
    Result<db::Language> language = parse_language_argument(language_code);
    if (!language.ok()) [[unlikely]] {
        if (has_surrogate(text)) return RewriteEnd::surrogate;
        status = language.error();
        return RewriteEnd::failed;
    }
    if (!may_need_scan(top)) return copy_unchanged(text, top, sink, status);
    return write_names(text, top, language.value(), std::move(delimiters), sink,
                       room.value_or(EmojiSource<Unit>::first_room(text.size())), status);
}

}  // namespace scan::text
