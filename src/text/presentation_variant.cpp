/*
 * Maps the variant argument to an enum whose value is the selector itself, so that append_emitted
 * can write it after a flagged emoji.
 */
#include "text/presentation_variant.hpp"

#include "common/utf8.hpp"
#include "database/quoted_form.hpp"

namespace scan::text {

Result<PresentationVariant> parse_variant(std::optional<std::u32string_view> value) {
    if (!value) return PresentationVariant::none;
    if (*value == U"text_type") return PresentationVariant::text;
    if (*value == U"emoji_type") return PresentationVariant::emoji;
    return Error::value("variant must be None, 'text_type' or 'emoji_type', not " + db::quoted_form(*value));
}

void append_emitted(std::vector<char32_t>& out, std::string_view emoji, bool flagged, PresentationVariant variant) {
    std::size_t first = out.size();
    utf8::append_code_points(out, emoji);
    if (variant == PresentationVariant::none || !flagged) return;
    // Counting from first keeps earlier output out of the test; a stored selector goes before the
    // requested one is added, so two never follow one emoji.
    if (out.size() - first > 1 && is_selector(out.back())) out.pop_back();
    out.push_back(static_cast<char32_t>(variant));
}

}  // namespace scan::text
