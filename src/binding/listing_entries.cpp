// emoji_list, distinct_emoji_list and emoji_count. emoji_list builds its
// dictionaries here while it drives the scanner, so no list of matches is
// kept in between. A surrogate in the text ends the scan; whatever was built
// is dropped and the text's error raised.

#include <optional>
#include <vector>

#include "binding/cached_objects.hpp"
#include "binding/common_parameters.hpp"
#include "binding/functions.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "database/emoji_table.hpp"
#include "text/emoji_scanner.hpp"
#include "text/listing.hpp"

namespace scan::binding {
namespace {

// Stores a new value under key; false with the exception set when either fails.
bool store(PyObject* dict, PyObject* key, PyRef value) { return value && PyDict_SetItem(dict, key, value.get()) == 0; }

// The str of each record's emoji, made from the text's units at its first
// occurrence and shared by every later one: most texts repeat their emoji.
// The table is taken only for a text with more than a few matches.
class EmojiStrs {
public:
    ~EmojiStrs() {
        for (PyObject* str : strs_) Py_XDECREF(str);
    }

    // A new reference to the str of the match, or nullptr with the exception set.
    template <text::CodeUnit Unit>
    PyObject* get(std::span<const Unit> text, const text::EmojiMatch& match) {
        std::span<const Unit> units = text.subspan(match.start, match.end - match.start);
        if (++made_ <= kUnshared) return str_of_units(units);
        if (strs_.empty()) strs_.assign(db::kRecordCount, nullptr);
        PyObject*& slot = strs_[match.id];
        if (!slot && !(slot = str_of_units(units))) return nullptr;
        return Py_NewRef(slot);
    }

private:
    static constexpr std::size_t kUnshared = 32;
    std::size_t made_ = 0;
    std::vector<PyObject*> strs_;
};

// The list of {"emoji", "match_start", "match_end"} dictionaries. The matches
// are found first, so that the list is made at its final length. Whatever
// has been built is released by the references when a step fails.
template <text::CodeUnit Unit>
PyObject* match_dictionaries(const NativeText& argument, std::span<const Unit> text) {
    if (!text::may_need_scan(argument.top)) return created(PyList_New(0));
    PyObject* emoji = cached_name(CachedName::emoji);
    PyObject* start = cached_name(CachedName::match_start);
    PyObject* end = cached_name(CachedName::match_end);
    if (!emoji || !start || !end) return nullptr;
    std::vector<text::EmojiMatch> matches;
    text::EmojiScanner<Unit> scanner(text);
    while (auto match = scanner.next_match()) matches.push_back(*match);
    if (scanner.surrogate_seen()) return raise_surrogate_error(argument);
    PyRef list(created(PyList_New(static_cast<Py_ssize_t>(matches.size()))));
    if (!list) return nullptr;
    EmojiStrs strs;
    PyRef shape(created(PyDict_New()));
    if (!shape || PyDict_SetItem(shape.get(), emoji, Py_None) < 0 || PyDict_SetItem(shape.get(), start, Py_None) < 0 ||
        PyDict_SetItem(shape.get(), end, Py_None) < 0)
        return nullptr;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const text::EmojiMatch& match = matches[i];
        PyRef dict(created(PyDict_Copy(shape.get())));
        if (!dict) return nullptr;
        if (!store(dict.get(), emoji, PyRef(strs.get(text, match))) ||
            !store(dict.get(), start, PyRef(make_int(match.start))) ||
            !store(dict.get(), end, PyRef(make_int(match.end))))
            return nullptr;
        // The unfilled slots are NULL, which the list's release skips.
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict.release());
    }
    return list.release();
}

template <text::CodeUnit Unit>
PyObject* distinct_texts(const NativeText& argument, std::span<const Unit> text) {
    if (!text::may_need_scan(argument.top)) return created(PyList_New(0));
    std::vector<text::FirstOccurrence> firsts;
    if (!text::distinct_emoji(text, firsts)) return raise_surrogate_error(argument);
    PyRef list(created(PyList_New(static_cast<Py_ssize_t>(firsts.size()))));
    if (!list) return nullptr;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        const text::FirstOccurrence& first = firsts[i];
        PyObject* item = str_of_units(text.subspan(first.start, first.end - first.start));
        if (!item) return nullptr;  // the unfilled slots are NULL, which the list's release skips
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
    }
    return list.release();
}

}  // namespace

PyObject* emoji_list_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kEmojiList, Surrogates::left_to_scan, args, nargsf, kwnames,
                            [](const NativeText& text, auto units) { return match_dictionaries(text, units); });
}

PyObject* distinct_emoji_list_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_string(kDistinctEmojiList, Surrogates::left_to_scan, args, nargsf, kwnames,
                            [](const NativeText& text, auto units) { return distinct_texts(text, units); });
}

PyObject* emoji_count_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_bound(kEmojiCount, args, nargsf, kwnames, [](const Slots& slots) -> PyObject* {
        NativeText text;
        if (!convert_native_text(slots[0], "string", text, Surrogates::left_to_scan)) return nullptr;
        bool unique = false;
        if (slots[1] && !convert_flag(slots[1], "unique", unique)) return fail_after(text);
        if (!text::may_need_scan(text.top)) return make_int(0);
        std::optional<std::uint64_t> count = text.visit(
            [&](auto units) { return unique ? text::count_distinct_emoji(units) : text::count_emoji(units); });
        if (!count) return raise_surrogate_error(text);
        return make_int(*count);
    });
}

}  // namespace scan::binding
