/*
 * Runs the text layer's scans and rewrites, and a few database functions, on UTF-8 input. Scans
 * and rewrites go through NarrowestUnits, whose visit picks the code for 8, 16 or 32 bit units,
 * while the database functions get plain 32-bit code points. A rewrite's output collects in a
 * UnitsSink: start comes first, grow and widen may follow, and finish must come before result,
 * which reads the units back for encoding. In replace_emoji, a ReplacerInserter stands between the
 * rewrite and the caller's Replacer and carries one replacement from measure to write.
 */
#include "support/utf8_entry.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "database/name_lookup.hpp"
#include "database/nfkc.hpp"
#include "database/quoted_text.hpp"
#include "text/demojize.hpp"
#include "text/emoji_source.hpp"
#include "text/emojize.hpp"
#include "text/listing.hpp"
#include "text/name_arguments.hpp"
#include "text/purely_emoji.hpp"
#include "text/replace_emoji.hpp"

namespace scan::test::utf8_entry {

using namespace scan::text;

namespace {

std::string encode_code_points(const std::u32string& code_points) {
    std::string out;
    for (char32_t cp : code_points) utf8::append(out, cp);
    return out;
}

// So that AddressSanitizer reports a read past the last code point.
std::vector<std::uint32_t> exact_code_points(std::string_view utf8) {
    std::u32string decoded = decode(utf8);
    // Building the vector from a range of known length allocates just that many elements. The
    // string itself may keep spare capacity or an inline buffer, where a read past the end would
    // go unnoticed.
    return std::vector<std::uint32_t>(decoded.begin(), decoded.end());
}

Delimiters delimiters_of(std::pair<std::string_view, std::string_view> pair) {
    return {decode(pair.first), decode(pair.second)};
}

// Asks a Replacer for each emoji, and holds what it appended until it is written.
class ReplacerInserter {
public:
    explicit ReplacerInserter(Replacer& replacer) : replacer_(replacer) {}

    template <CodeUnit Unit>
    Result<Insertion> measure(db::EmojiId, std::span<const Unit> emoji) {
        // The matched units may be 8, 16 or 32 bits wide, while encode takes only 32-bit code
        // points.
        std::vector<std::uint32_t> matched(emoji.begin(), emoji.end());
        std::string appended;
        Status status = replacer_.append_replacement(encode(matched), appended);
        if (!status.ok()) return status.error();
        // Kept for write, which has to come before the next measure overwrites it. After an error
        // above, the previous replacement is still here.
        replacement_ = decode(appended);
        // The size counts code points, not UTF-8 bytes: an appended "é" is two bytes but gives
        // size 1. An empty replacement gives size 0 and leaves the top at 0x7F, the lowest form.
        Insertion insertion{replacement_.size(), 0x7F};
        for (char32_t cp : replacement_) insertion.top = std::max(insertion.top, range_top(cp));
        return insertion;
    }

    template <CodeUnit Unit, CodeUnit Out>
    Out* write(db::EmojiId, std::span<const Unit>, Out* out) const {
        // The cast loses nothing only if Out is wide enough for the top that measure reported, and
        // out needs room for as many units as its size.
        for (char32_t cp : replacement_) *out++ = static_cast<Out>(cp);
        return out;
    }

private:
    // Not owned: the replacer must outlive this inserter.
    Replacer& replacer_;
    std::u32string replacement_;
};

// The UTF-8 result of a rewrite of the text layer, which
// rewrite(sink, status) writes into a UnitsSink: in the narrowest form that
// holds it, as the interpreter keeps a str. A text of valid UTF-8 holds no
// surrogate.
template <class Rewrite>
Result<std::string> written_by(Rewrite rewrite) {
    UnitsSink sink;
    Status status = Done{};
    RewriteEnd end = rewrite(sink, status);
    if (end == RewriteEnd::failed) return status.error();
    // Any end other than failed or written breaks the check, so a caller of written_by gets either
    // an error or a complete text.
    SCAN_REQUIRE(end == RewriteEnd::written);
    std::u32string result = sink.result();
    // max_element of an empty range returns its end, which must not be dereferenced, so an empty
    // result counts as 0.
    char32_t largest = result.empty() ? 0 : *std::max_element(result.begin(), result.end());
    SCAN_REQUIRE(sink.top() == range_top(largest));
    return encode_code_points(result);
}

}  // namespace

NarrowestUnits::NarrowestUnits(std::string_view utf8) {
    std::u32string code_points = decode(utf8);
    char32_t largest = code_points.empty() ? 0 : *std::max_element(code_points.begin(), code_points.end());
    top_ = range_top(largest);
    // One character beyond a limit widens the whole text: "aé" (largest U+00E9) is stored in two
    // 8-bit units, "a€" (U+20AC) in two 16-bit units, and "a" with U+1F600 in two 32-bit units.
    if (largest < 0x100)
        units_ = std::vector<std::uint8_t>(code_points.begin(), code_points.end());
    else if (largest < 0x10000)
        units_ = std::vector<std::uint16_t>(code_points.begin(), code_points.end());
    else
        units_ = std::vector<std::uint32_t>(code_points.begin(), code_points.end());
}

std::unique_ptr<unsigned char[]> UnitsSink::block(std::size_t capacity, std::uint32_t top) {
    // The bytes start out uninitialized, so only units already written may be read. A capacity of
    // 0 still gives a non-null pointer, so start can tell that a block exists.
    return std::unique_ptr<unsigned char[]>(new unsigned char[capacity * width_of(top)]);
}

bool UnitsSink::start(std::size_t capacity, std::uint32_t top) {
    // A sink takes one rewrite only; a second start fails here.
    SCAN_REQUIRE(!units_);
    units_ = block(capacity, top);
    top_ = top;
    capacity_ = capacity;
    return true;
}

bool UnitsSink::grow(std::size_t used, std::size_t capacity) {
    SCAN_REQUIRE(used <= capacity_ && capacity > capacity_);
    std::unique_ptr<unsigned char[]> grown = block(capacity, top_);
    // Only the used units move, and their width stays the same: 3 units under a top of 0xFFFF are
    // 6 bytes.
    std::copy(units_.get(), units_.get() + used * width_of(top_), grown.get());
    units_ = std::move(grown);
    capacity_ = capacity;
    ++growths_;
    return true;
}

bool UnitsSink::widen(std::size_t used, std::size_t capacity, std::uint32_t top) {
    // Widening keeps the number of units and never lowers the top. The width itself may stay the
    // same: going from 0x7F to 0xFF copies 8-bit units to 8-bit units.
    SCAN_REQUIRE(used <= capacity_ && capacity == capacity_ && top > top_);
    // Both switches are needed because the old and the new width are known only at run time;
    // together they choose the pair of types for copy_units.
    const std::size_t from_width = width_of(top_);
    std::unique_ptr<unsigned char[]> wider = block(capacity, top);
    auto copy_to = [&](auto* to) {
        switch (from_width) {
            case 1: copy_units(reinterpret_cast<const std::uint8_t*>(units_.get()), used, to); break;
            case 2: copy_units(reinterpret_cast<const std::uint16_t*>(units_.get()), used, to); break;
            default: copy_units(reinterpret_cast<const std::uint32_t*>(units_.get()), used, to); break;
        }
    };
    switch (width_of(top)) {
        case 1: copy_to(reinterpret_cast<std::uint8_t*>(wider.get())); break;
        case 2: copy_to(reinterpret_cast<std::uint16_t*>(wider.get())); break;
        default: copy_to(reinterpret_cast<std::uint32_t*>(wider.get())); break;
    }
    units_ = std::move(wider);
    top_ = top;
    ++widenings_;
    return true;
}

bool UnitsSink::finish(std::size_t used) {
    SCAN_REQUIRE(used <= capacity_);
    // The block keeps its full capacity; length_ alone marks where the result ends, and until it
    // is set result gives an empty string.
    length_ = used;
    return true;
}

std::u32string UnitsSink::result() const {
    const unsigned char* data = units_.get();
    switch (width_of(top_)) {
        // The bytes are unsigned, so 0xE9 becomes U+00E9 and not a sign-extended value.
        case 1: return std::u32string(data, data + length_);
        case 2: {
            auto units = reinterpret_cast<const std::uint16_t*>(data);
            return std::u32string(units, units + length_);
        }
        default: {
            auto units = reinterpret_cast<const std::uint32_t*>(data);
            return std::u32string(units, units + length_);
        }
    }
}

std::string encode(std::span<const std::uint32_t> code_points) {
    std::string out;
    for (std::uint32_t cp : code_points) utf8::append(out, cp);
    return out;
}

std::u32string decode(std::string_view utf8) {
    std::u32string out;
    utf8::append_code_points(out, utf8);
    return out;
}

void append_nfkc(std::string& out, std::string_view utf8) {
    // The temporary vector lives until the end of the full expression, so the span stays valid
    // during the call.
    db::append_nfkc(out, std::span<const std::uint32_t>(exact_code_points(utf8)));
}

std::string quoted_text(std::string_view utf8) { return db::quoted_text(decode(utf8)); }

std::optional<db::EmojiId> lookup_name(std::string_view name, db::Language language, std::string& key_buffer) {
    return db::lookup_name(std::span<const std::uint32_t>(exact_code_points(name)), language, key_buffer);
}

std::vector<EmojiMatch> emoji_matches(std::string_view text) {
    // A named object, because the span passed to the lambda points into it and its top is needed
    // as well.
    NarrowestUnits narrowest(text);
    return narrowest.visit([&](auto units) {
        std::vector<EmojiMatch> matches;
        SCAN_REQUIRE(text::emoji_list(units, narrowest.top(), matches));
        return matches;
    });
}

std::uint64_t count_emoji(std::string_view text) {
    NarrowestUnits narrowest(text);
    // The last argument is the only difference from count_distinct_emoji: false here, true there.
    return narrowest.visit([&](auto units) { return text::emoji_count(units, narrowest.top(), false).value(); });
}

std::uint64_t count_distinct_emoji(std::string_view text) {
    NarrowestUnits narrowest(text);
    return narrowest.visit([&](auto units) { return text::emoji_count(units, narrowest.top(), true).value(); });
}

std::vector<std::string> distinct_emoji_texts(std::string_view text) {
    NarrowestUnits narrowest(text);
    return narrowest.visit([&](auto units) {
        std::vector<std::string> texts;
        std::vector<FirstOccurrence> firsts;
        SCAN_REQUIRE(text::distinct_emoji_list(units, narrowest.top(), firsts));
        for (const FirstOccurrence& first : firsts) {
            // Positions index units directly, as each unit is one code point, and the end is
            // exclusive: start 2 and end 4 copy units 2 and 3.
            std::vector<std::uint32_t> matched(units.begin() + first.start, units.begin() + first.end);
            texts.push_back(encode(matched));
        }
        return texts;
    });
}

bool purely_emoji(std::string_view text) {
    return NarrowestUnits(text).visit([](auto units) { return text::purely_emoji(units); });
}

Result<std::string> emojize(std::string_view text, std::string_view language_code,
                            std::pair<std::string_view, std::string_view> delimiters,
                            std::optional<std::string_view> variant, std::optional<std::size_t> room) {
    // Owns the code points that the view passed below points into. It also keeps a missing variant
    // (nullopt) apart from an empty one, which is passed on as an empty view.
    std::optional<std::u32string> variant_code_points;
    if (variant) variant_code_points = decode(*variant);
    std::u32string code = decode(language_code);
    Result<EmojizeSettings> settings = parse_emojize_settings(
        code, delimiters_of(delimiters),
        variant_code_points ? std::optional<std::u32string_view>(*variant_code_points) : std::nullopt);
    // Rejected settings return their error before the text is decoded at all. Past this point a
    // rewrite that does not end as written fails a check instead of returning an error.
    if (!settings.ok()) return settings.error();
    EmojiInserter emoji(settings.value().variant);
    return NarrowestUnits(text).visit([&](auto units) -> Result<std::string> {
        Rewritten rewritten = rewrite_units<NameSource>(units, room, emoji, settings.value());
        SCAN_REQUIRE(rewritten.end == RewriteEnd::written);
        return encode_code_points(rewritten.text);
    });
}

Result<std::string> demojize(std::string_view text, std::string_view language_code,
                             std::pair<std::string_view, std::string_view> delimiters) {
    NarrowestUnits narrowest(text);
    return narrowest.visit([&](auto units) {
        // Unlike in emojize, the language code and delimiters are decoded inside the rewrite, so
        // an error about them arrives through status and written_by returns it.
        return written_by([&](auto& sink, Status& status) {
            return text::demojize(units, narrowest.top(), decode(language_code), delimiters_of(delimiters), sink,
                                  status);
        });
    });
}

Result<std::string> replace_emoji(std::string_view text, Replacer& replacer) {
    NarrowestUnits narrowest(text);
    return narrowest.visit([&](auto units) {
        // Made anew for each call, so no replacement is carried over from an earlier text.
        ReplacerInserter inserter(replacer);
        return written_by([&](auto& sink, Status& status) {
            return text::replace_emoji(units, narrowest.top(), inserter, sink, status);
        });
    });
}

}  // namespace scan::test::utf8_entry
