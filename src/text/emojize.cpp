#include "text/emojize.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "text/language_argument.hpp"
#include "text/name_candidates.hpp"
#include "text/substring_search.hpp"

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

void append_emoji(std::vector<char32_t>& out, db::EmojiId id, PresentationVariant variant) {
    append_emitted(out, db::text_of(id), db::variation_flag(id) != 0, variant);
}

// The key buffer that every lookup of one call reuses.
struct LookupBuffers {
    std::string key;
};

template <CodeUnit Unit>
std::optional<db::EmojiId> look_up(std::span<const Unit> candidate, db::Language language, LookupBuffers& buffers) {
    // Nearly every candidate is ASCII and short enough to be a stored name,
    // and needs no normalisation; an ASCII one that is too long is none.
    if (candidate.size() + 2 <= db::kLongestStoredName && set_ascii_key(buffers.key, candidate))
        return db::find_stored_name(buffers.key, language);
    return db::lookup_name(candidate, language, buffers.key);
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

namespace {

// Walks the names of text and hands each one found to found(start, end, id):
// the units it replaces and the record that replaces them. The walk stops
// when found returns false.
template <CodeUnit Unit, class Found>
void scan_names(std::span<const Unit> text, const EmojizeSettings& settings, std::span<const Unit> opening,
                std::span<const Unit> closing, Found found) {
    LookupBuffers buffers;
    CandidateFinder<Unit> candidates(text, closing);
    SubstringSearch<Unit> openings(text, opening);
    std::size_t search_from = 0;
    for (;;) {
        std::size_t opened_at = openings.find(search_from);
        if (opened_at == kNotFound) return;
        std::size_t start = opened_at + opening.size();
        std::optional<std::size_t> end;
        std::optional<db::EmojiId> id;
        if (start < text.size() && (end = candidates.candidate_end(start)))
            id = look_up(text.subspan(start, *end - start), settings.language, buffers);
        if (!id) {
            // The delimiters of a name not found may open the next one, so the
            // search resumes one character after this opening delimiter.
            search_from = opened_at + 1;
            continue;
        }
        search_from = *end + closing.size();
        if (!found(opened_at, search_from, *id)) return;
    }
}

// The result of text without a plan: calls copy(from, count) for each
// stretch of the text that is kept and insert(code points) for the emoji of
// each name found, in the order of the result, as RewritePlan::walk does.
template <CodeUnit Unit, class Copy, class Insert>
void walk_unplanned(std::span<const Unit> text, const EmojizeSettings& settings, std::span<const Unit> opening,
                    std::span<const Unit> closing, Copy copy, Insert insert) {
    std::size_t copied_from = 0;
    std::vector<char32_t> emitted;
    scan_names<Unit>(text, settings, opening, closing, [&](std::size_t start, std::size_t end, db::EmojiId id) {
        copy(copied_from, start - copied_from);
        emitted.clear();
        append_emoji(emitted, id, settings.variant);
        insert(std::span<const char32_t>(emitted));
        copied_from = end;
        return true;
    });
    copy(copied_from, text.size() - copied_from);
}

}  // namespace

template <CodeUnit Unit>
EmojizeRewrite<Unit>::EmojizeRewrite(std::span<const Unit> text, const EmojizeSettings& settings)
    : text_(text), settings_(settings) {
    std::optional<std::vector<Unit>> opening = as_units<Unit>(settings.opening);
    std::optional<std::vector<Unit>> closing = as_units<Unit>(settings.closing);
    if (!opening || !closing) return;
    opening_ = std::move(*opening);
    closing_ = std::move(*closing);

    // A plan costs a few bytes a name; a text denser in names than the
    // budget is scanned twice instead, first to measure the result, then
    // to write it, so that no call holds much more than its result.
    const std::size_t budget = std::max<std::size_t>(kPlanBudgetFloor, text.size() / kUnitsPerPlannedName);
    if (std::optional<RewritePlan> plan = plan_names(budget))
        mode_ = std::move(*plan);
    else
        mode_ = measure_names();
}

template <CodeUnit Unit>
std::optional<RewritePlan> EmojizeRewrite<Unit>::plan_names(std::size_t budget) const {
    RewritePlan plan;
    std::size_t names = 0;
    bool over_budget = false;
    scan_names<Unit>(text_, settings_, opening_, closing_, [&](std::size_t start, std::size_t end, db::EmojiId id) {
        if (++names > budget) {
            over_budget = true;
            return false;
        }
        plan.replace(start, end, [&](std::vector<char32_t>& out) { append_emoji(out, id, settings_.variant); });
        return true;
    });
    if (over_budget) return std::nullopt;
    return plan;
}

template <CodeUnit Unit>
typename EmojizeRewrite<Unit>::Measured EmojizeRewrite<Unit>::measure_names() const {
    Measured result;
    walk_unplanned<Unit>(
        text_, settings_, opening_, closing_,
        [&](std::size_t from, std::size_t count) {
            result.length += count;
            if (result.stretches_top < kWidestTop)
                result.stretches_top =
                    std::max(result.stretches_top, range_top_of(text_.subspan(from, count), kWidestTop));
        },
        [&](std::span<const char32_t> emitted) {
            for (char32_t cp : emitted) result.largest_inserted = std::max<std::uint32_t>(result.largest_inserted, cp);
            result.length += emitted.size();
        });
    return result;
}

template <CodeUnit Unit>
bool EmojizeRewrite<Unit>::found_any() const {
    const RewritePlan* plan = std::get_if<RewritePlan>(&mode_);
    return !plan || !plan->empty();
}

template <CodeUnit Unit>
std::size_t EmojizeRewrite<Unit>::result_length() const {
    if (const RewritePlan* plan = std::get_if<RewritePlan>(&mode_)) return plan->result_length(text_.size());
    return std::get<Measured>(mode_).length;
}

template <CodeUnit Unit>
std::uint32_t EmojizeRewrite<Unit>::result_range_top(std::uint32_t text_top) const {
    if (const RewritePlan* plan = std::get_if<RewritePlan>(&mode_)) return rewritten_range_top(text_, *plan, text_top);
    const Measured& measured = std::get<Measured>(mode_);
    return std::max(range_top(measured.largest_inserted), std::min(measured.stretches_top, text_top));
}

template <CodeUnit Unit>
template <CodeUnit Out>
void EmojizeRewrite<Unit>::write(Out* out) const {
    if (const RewritePlan* plan = std::get_if<RewritePlan>(&mode_)) return write_rewritten(text_, *plan, out);
    auto copy = [&](std::size_t from, std::size_t count) {
        copy_units(text_.data() + from, count, out);
        out += count;
    };
    auto insert = [&](std::span<const char32_t> code_points) {
        for (char32_t cp : code_points) *out++ = static_cast<Out>(cp);
    };
    walk_unplanned<Unit>(text_, settings_, opening_, closing_, copy, insert);
}

template class EmojizeRewrite<std::uint8_t>;
template class EmojizeRewrite<std::uint16_t>;
template class EmojizeRewrite<std::uint32_t>;
template void EmojizeRewrite<std::uint8_t>::write(std::uint8_t*) const;
template void EmojizeRewrite<std::uint8_t>::write(std::uint16_t*) const;
template void EmojizeRewrite<std::uint8_t>::write(std::uint32_t*) const;
template void EmojizeRewrite<std::uint16_t>::write(std::uint8_t*) const;
template void EmojizeRewrite<std::uint16_t>::write(std::uint16_t*) const;
template void EmojizeRewrite<std::uint16_t>::write(std::uint32_t*) const;
template void EmojizeRewrite<std::uint32_t>::write(std::uint8_t*) const;
template void EmojizeRewrite<std::uint32_t>::write(std::uint16_t*) const;
template void EmojizeRewrite<std::uint32_t>::write(std::uint32_t*) const;

}  // namespace scan::text
