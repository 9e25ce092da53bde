// emoji_list, distinct_emoji_list and emoji_count: the text layer finds the
// emoji (text/listing.hpp), and the lists of its results are made here. A
// surrogate in the text ends the scan, before anything is built, with the
// text's error.

#include <optional>
#include <vector>

#include "binding/cached_objects.hpp"
#include "binding/functions.hpp"
#include "binding/native_text.hpp"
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
    template <CodeUnit Unit>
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

// The list of {"emoji", "match_start", "match_end"} dictionaries, made at
// its final length. Whatever has been built is released by the references
// when a step fails.
template <CodeUnit Unit>
PyObject* match_dictionaries(std::span<const Unit> text, const std::vector<text::EmojiMatch>& matches) {
    if (matches.empty()) return created(PyList_New(0));
    const CachedNames* names = cached_names();
    if (!names) return nullptr;
    PyObject* emoji = (*names)[CachedName::emoji];
    PyObject* start = (*names)[CachedName::match_start];
    PyObject* end = (*names)[CachedName::match_end];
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

template <CodeUnit Unit>
PyObject* distinct_texts(std::span<const Unit> text, const std::vector<text::FirstOccurrence>& firsts) {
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

PyObject* EmojiList::run() {
    return string.visit([&](auto units) -> PyObject* {
        std::vector<text::EmojiMatch> matches;
        if (!text::emoji_list(units, string.top, matches)) return raise_surrogate_error(string);
        return match_dictionaries(units, matches);
    });
}

PyObject* DistinctEmojiList::run() {
    return string.visit([&](auto units) -> PyObject* {
        std::vector<text::FirstOccurrence> firsts;
        if (!text::distinct_emoji_list(units, string.top, firsts)) return raise_surrogate_error(string);
        return distinct_texts(units, firsts);
    });
}

PyObject* EmojiCount::run() {
    std::optional<std::uint64_t> count =
        string.visit([&](auto units) { return text::emoji_count(units, string.top, unique); });
    if (!count) return raise_surrogate_error(string);
    return make_int(*count);
}

}  // namespace scan::binding
