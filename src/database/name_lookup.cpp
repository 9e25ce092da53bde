#include "database/name_lookup.hpp"

#include <cstdint>

#include "common/result.hpp"
#include "database/generated/candidate_bound.hpp"
#include "database/name_layout.hpp"
#include "database/name_tables.hpp"
#include "database/nfkc.hpp"

namespace scan::db {
namespace {

// Whether the NFKC form of a name of this many code points can be a stored
// name at all. NFKC never drops a code point, and a composite it forms stands
// for at most kLongestCanonicalDecomposition (D) code points of the decomposed
// text, so NFKC keeps at least 1/D of the name's code points. A stored name
// has at most kLongestNameCodePoints (L) between its colons, so a name of more
// than L * D code points is never found, and failing it without the lookup
// changes no result.
bool may_be_stored_name(std::size_t code_points) {
    constexpr std::size_t limit = generated::kCandidateCodePointLimit;
    static_assert(limit == std::size_t{generated::kLongestNameCodePoints} * generated::kLongestCanonicalDecomposition);
    return code_points <= limit;
}

}  // namespace

template <CodeUnit Unit>
std::optional<EmojiId> lookup_name(std::span<const Unit> name, Language language, std::string& key_buffer) {
    key_buffer.clear();
    if (name.empty() || !may_be_stored_name(name.size())) return std::nullopt;
    // An ASCII text is its own NFKC form, so an ASCII key longer than every
    // stored name is known to be none before it is built.
    std::uint32_t any = 0;
    for (Unit unit : name) any |= unit;
    bool ascii = any < 0x80;
    if (ascii && name.size() + 2 > kLongestStoredName) return std::nullopt;
    key_buffer.push_back(':');
    if (ascii)
        for (Unit unit : name) key_buffer.push_back(static_cast<char>(unit));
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

#define SCAN_INSTANTIATE(Unit) \
    template std::optional<EmojiId> lookup_name(std::span<const Unit>, Language, std::string&);
SCAN_FOR_EACH_CODE_UNIT(SCAN_INSTANTIATE)
#undef SCAN_INSTANTIATE

}  // namespace scan::db
