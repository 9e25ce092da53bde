#include "queries/name_queries.hpp"

#include <cstdint>
#include <string>

#include "database/emoji_table.hpp"
#include "database/name_lookup.hpp"
#include "database/trie.hpp"
#include "text/emoji_scanner.hpp"

namespace scan::queries {
namespace {

// The text between the first and the last character when both are colons
// and something lies between them. Only these two count: a full-width colon
// or a space beside the colon makes no name form.
template <CodeUnit Unit>
std::optional<std::span<const Unit>> between_colons(std::span<const Unit> text) {
    if (text.size() < 3 || text.front() != ':' || text.back() != ':') return std::nullopt;
    return text.subspan(1, text.size() - 2);
}

template <CodeUnit Unit>
std::optional<db::EmojiId> look_up(std::span<const Unit> name, db::Language language) {
    std::string key;
    return db::lookup_name(name, language, key);
}

}  // namespace

template <CodeUnit Unit>
std::optional<std::string_view> get_emoji_by_name(std::span<const Unit> name, db::Language language) {
    std::optional<std::span<const Unit>> inner = between_colons(name);
    if (!inner) return std::nullopt;
    std::optional<db::EmojiId> id = look_up(*inner, language);
    if (!id) return std::nullopt;
    return db::text_of(*id);
}

template <CodeUnit Unit>
Result<double> version(std::span<const Unit> text) {
    if (std::optional<db::EmojiId> id = db::match_exact(text)) return db::version_of(*id);
    if (std::optional<std::span<const Unit>> inner = between_colons(text))
        if (std::optional<db::EmojiId> id = look_up(*inner, db::Language::aliases())) return db::version_of(*id);
    // A name that is not found is no error: the colons and all are scanned.
    if (std::optional<text::EmojiMatch> first = text::EmojiScanner<Unit>(text).next_match())
        return db::version_of(first->id);
    return Error::value("No emoji found in string");
}

#define SCAN_NAME_QUERIES(Unit)                                                                      \
    template std::optional<std::string_view> get_emoji_by_name(std::span<const Unit>, db::Language); \
    template Result<double> version(std::span<const Unit>);
SCAN_FOR_EACH_CODE_UNIT(SCAN_NAME_QUERIES)
#undef SCAN_NAME_QUERIES

}  // namespace scan::queries
