#include "queries/exact_queries.hpp"

#include "database/trie.hpp"

namespace scan::queries {

bool is_emoji(std::string_view text) { return db::match_exact(text).has_value(); }

Result<std::string_view> emoji_status(std::string_view text) {
    auto id = db::match_exact(text);
    if (!id) return Error::value("Not an emoji");
    return db::status_name(db::status_of(*id));
}

}  // namespace scan::queries
