#pragma once

// Names into emoji: every name written between the delimiters that the name
// lookup finds in the chosen language becomes the text of its emoji; all the
// rest of the text, delimiters of names not found included, stays as it is.
//
// The scan works on the fixed-width form of the text (code_units.hpp), the
// form the interpreter keeps, and plans the replacements (rewrite_plan.hpp),
// so that the caller can write the result straight into its final form.
// Positions are code points.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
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
Result<EmojizeSettings> parse_emojize_settings(std::u32string_view language_code, Delimiters delimiters,
                                               std::optional<std::u32string_view> variant);

// The result of emojize over one text, found by one scan that plans the
// replacements, or, for a text dense in names, by a scan that measures the
// result and a second one that writes it. The text and the settings must
// outlive it.
template <CodeUnit Unit>
class EmojizeRewrite {
public:
    EmojizeRewrite(std::span<const Unit> text, const EmojizeSettings& settings);

    // Whether any name was found; if not, the result is the text itself.
    bool found_any() const;
    std::size_t result_length() const;
    // The range top (rewrite_plan.hpp) of the result, given that of the text.
    std::uint32_t result_range_top(std::uint32_t text_top) const;
    // out has room for result_length() units of a width that holds every
    // code point of the result.
    template <CodeUnit Out>
    void write(Out* out) const;

private:
    // Plans hold at most one name per this many units of the text, or this
    // many names for a short text.
    static constexpr std::size_t kUnitsPerPlannedName = 16;
    static constexpr std::size_t kPlanBudgetFloor = 4096;
    static constexpr std::uint32_t kWidestTop = range_top(std::numeric_limits<Unit>::max());

    // What the scan that measures a text dense in names learns of the
    // result; write() scans once more to write it.
    struct Measured {
        std::size_t length = 0;
        std::uint32_t largest_inserted = 0;
        std::uint32_t stretches_top = 0;  // the range top of the copied stretches
    };

    // The plan of a text with at most budget names; nothing for more.
    std::optional<RewritePlan> plan_names(std::size_t budget) const;
    Measured measure_names() const;

    std::span<const Unit> text_;
    const EmojizeSettings& settings_;
    std::vector<Unit> opening_;
    std::vector<Unit> closing_;
    std::variant<RewritePlan, Measured> mode_;  // an empty plan for a text without names
};

extern template class EmojizeRewrite<std::uint8_t>;
extern template class EmojizeRewrite<std::uint16_t>;
extern template class EmojizeRewrite<std::uint32_t>;

}  // namespace scan::text
