#include "queries/name_queries.hpp"

#include <string>

#include "database/emoji_table.hpp"
#include "database/name_lookup.hpp"
#include "database/trie.hpp"
#include "text/emoji_scanner.hpp"
#include "text/language_argument.hpp"

namespace scan::queries {
namespace {

// The text between the first and the last byte when both are colons and
// something lies between them. Only these two bytes count: a full-width colon
// or a space beside the colon makes no name form.
std::optional<std::string_view> between_colons(std::string_view text) {
    if (text.size() < 3 || text.front() != ':' || text.back() != ':') return std::nullopt;
    return text.substr(1, text.size() - 2);
}

}  // namespace

Result<std::optional<std::string_view>> get_emoji_by_name(std::string_view name, std::string_view language_code) {
    Result<db::Language> language = text::parse_language_argument(language_code);
    if (!language.ok()) return language.error();
    std::optional<std::string_view> inner = between_colons(name);
    if (!inner) return std::optional<std::string_view>();
    std::string key;
    std::optional<db::EmojiId> id = db::lookup_name(*inner, language.value(), key);
    if (!id) return std::optional<std::string_view>();
    return std::optional<std::string_view>(db::text_of(*id));
}

Result<double> version(std::string_view text) {
    if (std::optional<db::EmojiId> id = db::match_exact(text)) return db::version_of(*id);
    if (std::optional<std::string_view> inner = between_colons(text)) {
        std::string key;
        if (std::optional<db::EmojiId> id = db::lookup_name(*inner, db::Language::aliases(), key))
            return db::version_of(*id);
    }
    // A name that is not found is no error: the colons and all are scanned.
    if (std::optional<text::EmojiMatch> first = text::EmojiScanner(text).next_match())
        return db::version_of(first->id);
    return Error::value("No emoji found in string");
}

}  // namespace scan::queries
