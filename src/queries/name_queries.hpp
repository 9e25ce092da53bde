#pragma once

// Questions about one name or one emoji that go through the name lookup:
// the emoji of a name, and the emoji version of an emoji, a name or a text.

#include <optional>
#include <span>
#include <string_view>

#include "common/code_unit.hpp"
#include "common/result.hpp"
#include "database/language.hpp"

namespace scan::queries {

// The emoji text (UTF-8, in the database) of the name written with its
// colons (":thumbs_up:"), or nothing when the text is no such name in the
// language.
template <CodeUnit Unit>
std::optional<std::string_view> get_emoji_by_name(std::span<const Unit> name, db::Language language);

// The version of the emoji the text is; else of the emoji whose alias or
// English name the text is, between colons; else of the first emoji in the
// text. Fails with "No emoji found in string" when there is none. The text
// holds no surrogate.
template <CodeUnit Unit>
Result<double> version(std::span<const Unit> text);

}  // namespace scan::queries
