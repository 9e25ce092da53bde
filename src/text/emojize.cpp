#include "text/emojize.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/generated/candidate_bound.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "text/language_argument.hpp"
#include "text/name_candidates.hpp"

namespace scan::text {
namespace {

// Whether the NFKC form of a candidate of this many code points can be a
// stored name at all. NFKC never drops a code point, and a composite it forms
// stands for at most kLongestCanonicalDecomposition (D) code points of the
// decomposed text, so NFKC keeps at least 1/D of the candidate's code points.
// A stored name has at most kLongestNameCodePoints (L) between its colons, so
// a candidate of more than L * D code points is never found, and failing it
// without the lookup changes no result. It keeps the lookups, and with them
// the whole call, linear in the text when delimiters made of name characters
// open a candidate at nearly every character.
bool may_be_stored_name(std::size_t code_points) {
    constexpr std::size_t limit = db::generated::kCandidateCodePointLimit;
    static_assert(limit == std::size_t{db::generated::kLongestNameCodePoints} *
                               db::generated::kLongestCanonicalDecomposition);
    return code_points <= limit;
}

std::u32string code_points_of(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        utf8::Decoded decoded = utf8::decode(text, pos);
        if (decoded.length == 0) internal_failure("text ends inside a character");
        out.push_back(decoded.code_point);
        pos += decoded.length;
    }
    return out;
}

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

// The UTF-8 form of a candidate, which the name lookup takes.
template <CodeUnit Unit>
void set_utf8(std::string& out, std::span<const Unit> units) {
    out.clear();
    for (Unit unit : units) utf8::append(out, unit);
}

// The buffers that every lookup of one call reuses.
struct LookupBuffers {
    std::string key;
    std::string name;
};

template <CodeUnit Unit>
std::optional<db::EmojiId> look_up(std::span<const Unit> candidate, db::Language language, LookupBuffers& buffers) {
    // Nearly every candidate is ASCII and short enough to be a stored name,
    // and needs no normalisation; an ASCII one that is too long is none.
    if (candidate.size() + 2 <= db::kLongestStoredName && set_ascii_key(buffers.key, candidate))
        return db::find_stored_name(buffers.key, language);
    if (!may_be_stored_name(candidate.size())) return std::nullopt;
    set_utf8(buffers.name, candidate);
    return db::lookup_name(buffers.name, language, buffers.key);
}

}  // namespace

Result<EmojizeSettings> parse_emojize_settings(std::string_view language_code, Delimiters delimiters,
                                               std::optional<std::string_view> variant_value) {
    Result<db::Language> language = parse_language_argument(language_code);
    if (!language.ok()) return language.error();
    Result<PresentationVariant> variant = parse_variant(variant_value);
    if (!variant.ok()) return variant.error();
    if (delimiters.opening.empty() || delimiters.closing.empty())
        return Error::value("delimiters must not be empty");
    return EmojizeSettings{language.value(), variant.value(), code_points_of(delimiters.opening),
                           code_points_of(delimiters.closing)};
}

template <CodeUnit Unit>
RewritePlan plan_emojize(std::span<const Unit> text, const EmojizeSettings& settings) {
    RewritePlan plan;
    std::optional<std::vector<Unit>> opening = as_units<Unit>(settings.opening);
    std::optional<std::vector<Unit>> closing = as_units<Unit>(settings.closing);
    if (!opening || !closing) return plan;

    LookupBuffers buffers;
    CandidateFinder<Unit> candidates(text, *closing);
    std::size_t search_from = 0;
    for (;;) {
        std::size_t opened_at = find_units<Unit>(text, search_from, *opening);
        if (opened_at == kNotFound) break;
        std::size_t start = opened_at + opening->size();
        std::optional<std::size_t> end;
        std::optional<db::EmojiId> found;
        if (start < text.size() && (end = candidates.candidate_end(start)))
            found = look_up(text.subspan(start, *end - start), settings.language, buffers);
        if (!found) {
            // The delimiters of a name not found may open the next one, so the
            // search resumes one character after this opening delimiter.
            search_from = opened_at + 1;
            continue;
        }
        search_from = *end + closing->size();
        plan.replace(opened_at, search_from, [&](std::vector<char32_t>& out) {
            append_emitted(out, db::text_of(*found), db::variation_flag(*found) != 0, settings.variant);
        });
    }
    return plan;
}

template RewritePlan plan_emojize(std::span<const std::uint8_t>, const EmojizeSettings&);
template RewritePlan plan_emojize(std::span<const std::uint16_t>, const EmojizeSettings&);
template RewritePlan plan_emojize(std::span<const std::uint32_t>, const EmojizeSettings&);

namespace {

template <CodeUnit Unit>
std::string emojize_in(const std::u32string& code_points, const EmojizeSettings& settings) {
    std::vector<Unit> units(code_points.begin(), code_points.end());
    std::span<const Unit> text(units);
    RewritePlan plan = plan_emojize(text, settings);
    std::vector<std::uint32_t> result(plan.result_length(units.size()));
    write_rewritten(text, plan, result.data());
    std::string out;
    for (std::uint32_t cp : result) utf8::append(out, cp);
    return out;
}

}  // namespace

Result<std::string> emojize(std::string_view text, std::string_view language_code, Delimiters delimiters,
                            std::optional<std::string_view> variant) {
    Result<EmojizeSettings> settings = parse_emojize_settings(language_code, delimiters, variant);
    if (!settings.ok()) return settings.error();
    std::u32string code_points = code_points_of(text);
    char32_t largest = code_points.empty() ? 0 : *std::max_element(code_points.begin(), code_points.end());
    if (largest < 0x100) return emojize_in<std::uint8_t>(code_points, settings.value());
    if (largest < 0x10000) return emojize_in<std::uint16_t>(code_points, settings.value());
    return emojize_in<std::uint32_t>(code_points, settings.value());
}

}  // namespace scan::text
