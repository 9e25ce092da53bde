#include "text/demojize.hpp"

#include <array>
#include <utility>

#include "common/debug_check.hpp"
#include "common/utf8.hpp"
#include "database/name_tables.hpp"

namespace scan::text {

template <CodeUnit Out>
NameForms<Out>::NameForms(db::Language language) {
    const std::size_t records = db::kRecordCount;
    entries_.resize(records);
    std::vector<char32_t> code_points;
    for (std::size_t id = 0; id < records; ++id) {
        std::optional<std::string_view> stored = db::emoji_name(static_cast<db::EmojiId>(id), language);
        if (!stored) {
            entries_[id] = {0, 0, 0x7F};
            continue;
        }
        if (stored->size() < 3 || stored->front() != ':' || stored->back() != ':')
            internal_failure("stored name without its colons");
        NameEntry entry{static_cast<std::uint32_t>(code_points.size()), 0, 0x7F};
        utf8::append_code_points(code_points, *stored);
        for (std::size_t i = entry.offset; i < code_points.size(); ++i)
            entry.top = std::max(entry.top, range_top(code_points[i]));
        entry.length = static_cast<std::uint32_t>(code_points.size() - entry.offset);
        entries_[id] = entry;
    }
    units_.resize(code_points.size());
    for (std::size_t i = 0; i < code_points.size(); ++i) units_[i] = static_cast<Out>(code_points[i]);
}

namespace {

// en, alias, then the other languages in column order.
constexpr std::size_t kLanguageSlots = 2 + db::kOtherLanguageCount;

// A static local per language and width: built at its first use, and built
// again at the next use when the building threw (a failed allocation).
template <CodeUnit Out, std::size_t kSlot>
const NameForms<Out>& forms_in_slot(db::Language language) {
    static const NameForms<Out> forms(language);
    return forms;
}

template <CodeUnit Out, std::size_t... kSlots>
constexpr std::array<const NameForms<Out>& (*)(db::Language), kLanguageSlots> slot_table(
    std::index_sequence<kSlots...>) {
    return {&forms_in_slot<Out, kSlots>...};
}

}  // namespace

template <CodeUnit Out>
const NameForms<Out>& NameForms<Out>::of(db::Language language) {
    static constexpr auto kSlotForms = slot_table<Out>(std::make_index_sequence<kLanguageSlots>{});
    std::size_t slot = 0;
    switch (language.kind) {
        case db::Language::Kind::en: slot = 0; break;
        case db::Language::Kind::alias: slot = 1; break;
        case db::Language::Kind::other:
            if (language.index >= db::kOtherLanguageCount) internal_failure("language column out of range");
            slot = 2 + language.index;
            break;
    }
    return kSlotForms[slot](language);
}

template class NameForms<std::uint8_t>;
template class NameForms<std::uint16_t>;
template class NameForms<std::uint32_t>;

NameInserter::NameInserter(db::Language language, std::u32string opening, std::u32string closing)
    : language_(language),
      measures_(NameForms<std::uint8_t>::of(language)),
      opening_(std::move(opening)),
      closing_(std::move(closing)),
      colons_(opening_ == U":" && closing_ == U":") {
    delimiters_.length = opening_.size() + closing_.size();
    for (char32_t cp : opening_) delimiters_.top = std::max(delimiters_.top, range_top(cp));
    for (char32_t cp : closing_) delimiters_.top = std::max(delimiters_.top, range_top(cp));
}

}  // namespace scan::text
