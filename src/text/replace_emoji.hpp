#pragma once

// Replacing every emoji of a text, with the text between emoji copied
// without its stray variation selectors.

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace scan::text {

// What goes into the output instead of each emoji. An implementation may run
// foreign code; an error it returns ends the replacement.
class Replacer {
public:
    virtual ~Replacer() = default;
    // emoji is the matched text, the complete sequence of one record.
    virtual Status append_replacement(std::string_view emoji, std::string& out) = 0;
};

// The same text for every emoji, appended as it is (selectors in it stay).
class FixedReplacer final : public Replacer {
public:
    explicit FixedReplacer(std::string_view text) : text_(text) {}
    Status append_replacement(std::string_view, std::string& out) override;

private:
    std::string_view text_;
};

// Asks the replacer once per emoji, in text order.
Result<std::string> replace_emoji(std::string_view text, Replacer& replacer);

}  // namespace scan::text
