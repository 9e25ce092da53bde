#include "database/name_lookup.hpp"

#include "common/result.hpp"
#include "database/name_layout.hpp"
#include "database/name_tables.hpp"
#include "database/nfkc.hpp"

namespace scan::db {
namespace {

bool is_ascii(std::string_view text) {
    unsigned char any = 0;
    for (char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

}  // namespace

std::optional<EmojiId> lookup_name(std::string_view name, Language language, std::string& key_buffer) {
    key_buffer.clear();
    if (name.empty()) return std::nullopt;
    // An ASCII text is its own NFKC form, so an ASCII key longer than every
    // stored name is known to be none before it is built.
    bool ascii = is_ascii(name);
    if (ascii && name.size() + 2 > kLongestStoredName) return std::nullopt;
    key_buffer.push_back(':');
    if (ascii)
        key_buffer.append(name);
    else
        append_nfkc(key_buffer, name);
    key_buffer.push_back(':');
    if (key_buffer.size() > kLongestStoredName) return std::nullopt;

    return find_stored_name(key_buffer, language);
}

std::optional<EmojiId> find_stored_name(std::string_view key, Language language) {
    switch (language.kind) {
        case Language::Kind::en: {
            std::optional<NameTargets> found = find_in_name_map(key);
            if (!found || found->english == kNoTarget) return std::nullopt;
            return found->english;
        }
        case Language::Kind::alias: {
            std::optional<NameTargets> found = find_in_name_map(key);
            if (!found) return std::nullopt;
            // Where a key is an alias of one group and the English name of another, the alias wins.
            return found->alias != kNoTarget ? found->alias : found->english;
        }
        case Language::Kind::other: return find_localized(key, language.index);
    }
    internal_failure("unknown language kind");
}

}  // namespace scan::db
