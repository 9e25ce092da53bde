#pragma once

// The record that bears a name in a language: the reverse of emoji_name.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/code_unit.hpp"
#include "database/emoji_table.hpp"
#include "database/language.hpp"

namespace scan::db {

// name is the text between the delimiters, as the user wrote it, one unit a
// code point. The key (a colon, the NFKC form of the name, a colon) is built
// in key_buffer, which is cleared first and keeps its capacity, so a reused
// buffer spares allocations. The result is always a primary record
// (fully-qualified or component); an empty name, or one that holds a colon,
// gives nothing. A name too long for its NFKC form to be a stored name gives
// nothing before it is normalised, so a lookup costs at most a few hundred
// code points of work.
template <CodeUnit Unit>
std::optional<EmojiId> lookup_name(std::span<const Unit> name, Language language, std::string& key_buffer);

// The same for a key already built: a colon, a name that is its own NFKC form
// (an ASCII name is), a colon.
std::optional<EmojiId> find_stored_name(std::string_view key, Language language);

}  // namespace scan::db
