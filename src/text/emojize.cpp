#include "text/emojize.hpp"

#include "common/utf8.hpp"
#include "database/emoji_table.hpp"
#include "database/generated/candidate_bound.hpp"
#include "database/name_lookup.hpp"
#include "database/name_tables.hpp"
#include "text/language_argument.hpp"
#include "text/name_candidates.hpp"
#include "text/presentation_variant.hpp"

namespace scan::text {
namespace {

// Whether the NFKC form of candidate can be a stored name at all. NFKC never
// drops a code point, and a composite it forms stands for at most
// kLongestCanonicalDecomposition (D) code points of the decomposed text, so
// NFKC keeps at least 1/D of the candidate's code points. A stored name has
// at most kLongestNameCodePoints (L) between its colons, so a candidate of
// more than L * D code points is never found, and failing it without the
// lookup changes no result. It keeps the lookups, and with them the whole
// call, linear in the text when delimiters made of name characters open a
// candidate at nearly every character.
bool may_be_stored_name(std::string_view candidate) {
    constexpr std::size_t limit = db::generated::kCandidateCodePointLimit;
    static_assert(limit == std::size_t{db::generated::kLongestNameCodePoints} *
                               db::generated::kLongestCanonicalDecomposition);
    if (candidate.size() <= limit) return true;  // never more code points than bytes
    if (candidate.size() > 4 * limit) return false;
    std::size_t code_points = 0;
    for (char byte : candidate) code_points += !utf8::is_continuation(static_cast<unsigned char>(byte));
    return code_points <= limit;
}

}  // namespace

Result<std::string> emojize(std::string_view text, std::string_view language_code, Delimiters delimiters,
                            std::optional<std::string_view> variant_value) {
    Result<db::Language> language = parse_language_argument(language_code);
    if (!language.ok()) return language.error();
    Result<PresentationVariant> variant = parse_variant(variant_value);
    if (!variant.ok()) return variant.error();
    const std::string_view opening = delimiters.opening;
    const std::string_view closing = delimiters.closing;
    if (opening.empty() || closing.empty()) return Error::value("delimiters must not be empty");

    std::string out;
    out.reserve(text.size());
    std::string key;
    CandidateFinder candidates(text, closing);
    std::size_t copied_to = 0;
    std::size_t search_from = 0;
    for (;;) {
        std::size_t opened_at = text.find(opening, search_from);
        if (opened_at == std::string_view::npos) break;
        std::size_t start = opened_at + opening.size();
        std::optional<std::size_t> end;
        std::optional<db::EmojiId> found;
        if (start < text.size() && (end = candidates.candidate_end(start))) {
            std::string_view candidate = text.substr(start, *end - start);
            if (may_be_stored_name(candidate)) found = db::lookup_name(candidate, language.value(), key);
        }
        if (!found) {
            // The delimiters of a name not found may open the next one, so the
            // search resumes one character after this opening delimiter.
            search_from = opened_at + utf8::sequence_length(static_cast<unsigned char>(text[opened_at]));
            continue;
        }
        out.append(text.substr(copied_to, opened_at - copied_to));
        append_with_variant(out, db::text_of(*found), db::variation_flag(*found) != 0, variant.value());
        copied_to = search_from = *end + closing.size();
    }
    out.append(text.substr(copied_to));
    return out;
}

}  // namespace scan::text
