#pragma once

// Names into emoji: every name written between the delimiters that the name
// lookup finds in the chosen language becomes the text of its emoji; all the
// rest of the text, delimiters of names not found included, stays as it is.
//
// The scan works on the fixed-width form of the text (code_units.hpp), the
// form the interpreter keeps, and plans the replacements (rewrite_plan.hpp),
// so that the caller can write the result straight into its final form.
// Positions are code points; the UTF-8 form of emojize below gives the same
// answer as a scan of the UTF-8 bytes, since an exact search for a delimiter
// of whole characters finds it only at character boundaries.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "database/language.hpp"
#include "text/code_units.hpp"
#include "text/delimiters.hpp"
#include "text/presentation_variant.hpp"
#include "text/rewrite_plan.hpp"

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
Result<EmojizeSettings> parse_emojize_settings(std::string_view language_code, Delimiters delimiters,
                                               std::optional<std::string_view> variant);

// The names of text and the emoji that replace them.
template <CodeUnit Unit>
RewritePlan plan_emojize(std::span<const Unit> text, const EmojizeSettings& settings);

extern template RewritePlan plan_emojize(std::span<const std::uint8_t>, const EmojizeSettings&);
extern template RewritePlan plan_emojize(std::span<const std::uint16_t>, const EmojizeSettings&);
extern template RewritePlan plan_emojize(std::span<const std::uint32_t>, const EmojizeSettings&);

// The whole operation on a UTF-8 text (valid UTF-8), through the narrowest
// fixed-width form that holds it, as the interpreter would keep it.
Result<std::string> emojize(std::string_view text, std::string_view language_code, Delimiters delimiters,
                            std::optional<std::string_view> variant);

}  // namespace scan::text
