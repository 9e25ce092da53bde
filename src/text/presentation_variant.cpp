#include "text/presentation_variant.hpp"

#include "database/quoted_form.hpp"

namespace scan::text {

Result<PresentationVariant> parse_variant(std::optional<std::string_view> value) {
    if (!value) return PresentationVariant::none;
    if (*value == "text_type") return PresentationVariant::text;
    if (*value == "emoji_type") return PresentationVariant::emoji;
    return Error::value("variant must be None, 'text_type' or 'emoji_type', not " + db::quoted_form(*value));
}

void append_with_variant(std::string& out, std::string_view emoji, bool flagged, PresentationVariant variant) {
    if (variant == PresentationVariant::none || !flagged) {
        out.append(emoji);
        return;
    }
    auto byte = [&](std::size_t from_end) { return static_cast<unsigned char>(emoji[emoji.size() - from_end]); };
    if (emoji.size() > 2 && byte(3) == 0xEF && byte(2) == 0xB8 && (byte(1) == 0x8E || byte(1) == 0x8F))
        emoji.remove_suffix(3);
    out.append(emoji);
    out.push_back(static_cast<char>(0xEF));
    out.push_back(static_cast<char>(0xB8));
    out.push_back(static_cast<char>(variant));
}

}  // namespace scan::text
