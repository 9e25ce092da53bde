#pragma once

// Emoji into names: each emoji becomes its name in the chosen language
// between the caller's delimiters; a record that the language names not
// stays as it is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/platform.hpp"
#include "common/result.hpp"
#include "database/language.hpp"
#include "text/code_unit.hpp"
#include "text/code_units.hpp"
#include "text/kernels/copy_short.hpp"
#include "text/rewrite.hpp"

namespace scan::text {

// Where a name lies in a language's forms: the same in every width.
struct NameEntry {
    std::uint32_t offset;  // into the units
    std::uint32_t length;  // code points with the colons; 0 where the language names not the record
    std::uint32_t top;     // the range top of the name
};

// One language's names, colons included, decoded once a process into units
// of one width, so that a name is measured by one table read and written as
// one copy. Names that need a wider unit are never written in this width
// (the result's width holds every code point of it), so their units here are
// cut and never read.
template <CodeUnit Out>
class NameForms {
public:
    // The forms of a language, built at its first use and kept; thread-safe.
    static const NameForms& of(db::Language language);

    explicit NameForms(db::Language language);

    const NameEntry& entry(db::EmojiId id) const { return entries_[id]; }

    // Writes the name's code points [from, from + count) of entry.
    SCAN_ALWAYS_INLINE Out* write(const NameEntry& entry, std::size_t from, std::size_t count, Out* out) const {
        copy_short(units_.data() + entry.offset + from, count, out);
        return out + count;
    }

private:
    std::vector<NameEntry> entries_;
    std::vector<Out> units_;
};

// The inserter of rewrite.hpp for demojize.
class NameInserter {
public:
    // The delimiters are code points, used as given.
    NameInserter(db::Language language, std::u32string opening, std::u32string closing);

    template <CodeUnit Unit>
    SCAN_ALWAYS_INLINE Result<Insertion> measure(db::EmojiId id, std::span<const Unit> emoji) const {
        const auto& name = measures_.entry(id);
        if (name.length == 0) return Insertion{emoji.size(), range_top_of(emoji, 0x10FFFF)};
        return Insertion{name.length - 2 + delimiters_.length, std::max(name.top, delimiters_.top)};
    }

    template <CodeUnit Unit, CodeUnit Out>
    SCAN_ALWAYS_INLINE Out* write(db::EmojiId id, std::span<const Unit> emoji, Out* out) const {
        const NameForms<Out>& forms = forms_in<Out>();
        // Every width has the same entries: the one that measure read is in
        // the cache still.
        const auto& name = measures_.entry(id);
        if (name.length == 0) {
            copy_units(emoji.data(), emoji.size(), out);
            return out + emoji.size();
        }
        // The stored names have the default delimiters already.
        if (colons_) return forms.write(name, 0, name.length, out);
        for (char32_t cp : opening_) *out++ = static_cast<Out>(cp);
        out = forms.write(name, 1, name.length - 2, out);
        for (char32_t cp : closing_) *out++ = static_cast<Out>(cp);
        return out;
    }

private:
    // The forms of the result's width, taken at the first write.
    template <CodeUnit Out>
    SCAN_ALWAYS_INLINE const NameForms<Out>& forms_in() const {
        const NameForms<Out>*& forms = std::get<const NameForms<Out>*>(forms_);
        if (!forms) [[unlikely]]
            forms = &NameForms<Out>::of(language_);
        return *forms;
    }

    db::Language language_;
    // Every name's measure is in the 1-byte forms, the smallest.
    const NameForms<std::uint8_t>& measures_;
    mutable std::tuple<const NameForms<std::uint8_t>*, const NameForms<std::uint16_t>*, const NameForms<std::uint32_t>*>
        forms_{};
    std::u32string opening_;
    std::u32string closing_;
    bool colons_;
    Insertion delimiters_;
};

}  // namespace scan::text
