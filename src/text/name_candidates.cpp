#include "text/name_candidates.hpp"

#include "common/result.hpp"
#include "common/utf8.hpp"
#include "database/unicode_properties.hpp"

namespace scan::text {

std::optional<std::size_t> CandidateFinder::candidate_end(std::size_t start) {
    if (start >= text_.size() || (searched_ && start < previous_start_))
        internal_failure("candidate starts out of order");
    bool first_search = !searched_;
    searched_ = true;
    previous_start_ = start;

    // No character before non_name_at_ fails the class, so the answer for an
    // earlier start still holds unless start has passed it.
    if (first_search || non_name_at_ < start) {
        std::size_t pos = start;
        while (pos < text_.size()) {
            auto byte = static_cast<unsigned char>(text_[pos]);
            if (byte < 0x80) {
                if (!db::is_name_char(byte)) break;
                ++pos;
                continue;
            }
            utf8::Decoded decoded = utf8::decode(text_, pos);
            if (decoded.length == 0) internal_failure("text ends inside a character");
            if (!db::is_name_char(decoded.code_point)) break;
            pos += decoded.length;
        }
        non_name_at_ = pos;
    }
    if (non_name_at_ == start) return std::nullopt;

    // Likewise no occurrence lies between the earlier start and closing_at_.
    // Every occurrence begins with a lead byte, so it is a character boundary.
    if (first_search || (closing_at_ != std::string_view::npos && closing_at_ <= start))
        closing_at_ = text_.find(closing_, start + 1);
    // At non_name_at_ itself the delimiter is tested first and still closes.
    if (closing_at_ == std::string_view::npos || closing_at_ > non_name_at_) return std::nullopt;
    return closing_at_;
}

}  // namespace scan::text
