#include "text/emojize.hpp"

#include <algorithm>
#include <utility>

#include "common/utf8.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "text/name_arguments.hpp"

namespace scan::text {
namespace {

// The delimiter in units of this width, or nothing when one of its code
// points has none, so that it occurs nowhere in such a text.
template <CodeUnit Unit>
std::optional<std::vector<Unit>> as_units(std::u32string_view code_points) {
    std::vector<Unit> units;
    for (char32_t cp : code_points) {
        if (!fits<Unit>(cp)) return std::nullopt;
        units.push_back(static_cast<Unit>(cp));
    }
    return units;
}

// The key of an ASCII candidate in its stored form: a colon, its bytes, a
// colon (an ASCII text is its own NFKC form). False, with the key left
// unusable, when the candidate is not ASCII.
template <CodeUnit Unit>
bool set_ascii_key(std::string& key, std::span<const Unit> units) {
    key.resize(units.size() + 2);
    key.front() = ':';
    key.back() = ':';
    return copy_if_ascii(units.data(), units.size(), key.data() + 1);
}

template <CodeUnit Unit>
std::optional<db::EmojiId> look_up(std::span<const Unit> candidate, db::Language language, std::string& key) {
    // Nearly every candidate is ASCII and short enough to be a stored name,
    // and needs no normalisation; an ASCII one that is too long is none.
    if (candidate.size() + 2 <= db::kLongestStoredName && set_ascii_key(key, candidate))
        return db::find_stored_name(key, language);
    return db::lookup_name(candidate, language, key);
}

}  // namespace

Result<EmojizeSettings> parse_emojize_settings(std::u32string_view language_code, Delimiters delimiters,
                                               std::optional<std::u32string_view> variant_value) {
    Result<db::Language> language = parse_language_argument(language_code);
    if (!language.ok()) return language.error();
    Result<PresentationVariant> variant = parse_variant(variant_value);
    if (!variant.ok()) return variant.error();
    if (delimiters.opening.empty() || delimiters.closing.empty()) return Error::value("delimiters must not be empty");
    return EmojizeSettings{language.value(), variant.value(), std::move(delimiters.opening),
                           std::move(delimiters.closing)};
}

template <CodeUnit Unit>
NameSource<Unit>::NameSource(std::span<const Unit> text, const EmojizeSettings& settings)
    : text_(text), language_(settings.language) {
    std::optional<std::vector<Unit>> opening = as_units<Unit>(settings.opening);
    std::optional<std::vector<Unit>> closing = as_units<Unit>(settings.closing);
    if (!opening || !closing) return;
    opening_ = std::move(*opening);
    closing_ = std::move(*closing);
    openings_.emplace(text_, std::span<const Unit>(opening_));
    candidates_.emplace(text_, std::span<const Unit>(closing_));
}

template <CodeUnit Unit>
RewriteStep NameSource<Unit>::next() {
    const std::size_t size = text_.size();
    if (!openings_) return {Stretch::end, 0, size, size};
    for (;;) {
        const std::size_t opened_at = openings_->find(search_from_);
        if (opened_at == kNotFound) return {Stretch::end, 0, size, size};
        const std::size_t start = opened_at + opening_.size();
        std::optional<std::size_t> end;
        std::optional<db::EmojiId> id;
        if (start < size && (end = candidates_->candidate_end(start)))
            id = look_up(text_.subspan(start, *end - start), language_, key_);
        if (!id) {
            // The delimiters of a name not found may open the next one, so the
            // search resumes one character after this opening delimiter.
            search_from_ = opened_at + 1;
            continue;
        }
        search_from_ = *end + closing_.size();
        return {Stretch::replaced, *id, opened_at, search_from_};
    }
}

#define SCAN_INSTANTIATE(Unit) template class NameSource<Unit>;
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

Insertion EmojiInserter::emit(db::EmojiId id) {
    emitted_.clear();
    utf8::append_code_points(emitted_, db::text_of(id));
    // With a variant, a flagged record (one code point with standardized
    // variation sequences, possibly stored with U+FE0F) becomes that code
    // point and exactly the requested selector.
    if (variant_ != PresentationVariant::none && db::variation_flag(id) != 0) {
        if (emitted_.size() > 1 && is_selector(emitted_.back())) emitted_.pop_back();
        emitted_.push_back(static_cast<char32_t>(variant_));
    }
    Insertion insertion{emitted_.size(), 0x7F};
    for (char32_t cp : emitted_) insertion.top = std::max(insertion.top, range_top(cp));
    return insertion;
}

}  // namespace scan::text
