/*
 * Answers both questions with one exact trie lookup of the whole text, so an emoji with other
 * characters around it does not count.
 */
#include "queries/exact_queries.hpp"

#include <cstdint>

#include "database/trie.hpp"

namespace scan::queries {

template <CodeUnit Unit>
bool is_emoji(std::span<const Unit> text) {
    return db::match_exact(text).has_value();
}

template <CodeUnit Unit>
Result<std::string_view> emoji_status(std::span<const Unit> text) {
    auto id = db::match_exact(text);
    if (!id) return Error::value("Not an emoji");
    return db::status_name(db::status_of(*id));
}

// The template bodies are visible only here, so the instances that callers link to must be made
// here.
#define SCAN_EXACT_QUERIES(Unit)                   \
    template bool is_emoji(std::span<const Unit>); \
    template Result<std::string_view> emoji_status(std::span<const Unit>);
SCAN_FOR_EACH_CODE_UNIT(SCAN_EXACT_QUERIES)
#undef SCAN_EXACT_QUERIES

}  // namespace scan::queries
