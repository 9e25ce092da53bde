#pragma once

// Emoji into names: each emoji becomes its name in the chosen language
// between the caller's delimiters; a record that the language names not
// stays as it is.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "database/language.hpp"
#include "text/code_unit.hpp"
#include "text/match_rewrite.hpp"

namespace scan::text {

// The inserter of MatchRewrite for demojize.
class NameInserter {
public:
    static constexpr bool kRescannable = true;

    // The delimiters are code points, used as given.
    NameInserter(db::Language language, std::u32string opening, std::u32string closing);

    template <CodeUnit Unit>
    Result<Insertion> plan(db::EmojiId id, std::span<const Unit> emoji, std::size_t) const {
        std::string_view name = inner_name(id);
        if (name.data() == nullptr) return Insertion{emoji.size(), range_top_of(emoji, 0x10FFFF)};
        Insertion measured = measure_utf8(name);
        return Insertion{measured.length + delimiters_.length, std::max(measured.top, delimiters_.top)};
    }

    template <CodeUnit Unit, CodeUnit Out>
    Out* write(db::EmojiId id, std::span<const Unit> emoji, std::size_t, Out* out) const {
        std::string_view name = inner_name(id);
        if (name.data() == nullptr) {
            copy_units(emoji.data(), emoji.size(), out);
            return out + emoji.size();
        }
        for (char32_t cp : opening_) *out++ = static_cast<Out>(cp);
        out = write_utf8(name, out);
        for (char32_t cp : closing_) *out++ = static_cast<Out>(cp);
        return out;
    }

private:
    // The record's name without its colons; a null view where it has none.
    std::string_view inner_name(db::EmojiId id) const;
    static Insertion measure_utf8(std::string_view utf8);
    template <CodeUnit Out>
    static Out* write_utf8(std::string_view utf8, Out* out);

    db::Language language_;
    std::u32string opening_;
    std::u32string closing_;
    Insertion delimiters_;
};

template <CodeUnit Unit>
using DemojizeRewrite = MatchRewrite<Unit, const NameInserter>;

}  // namespace scan::text
