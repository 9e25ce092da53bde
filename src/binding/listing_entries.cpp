// emoji_list, distinct_emoji_list and emoji_count. emoji_list builds its
// dictionaries here while it drives the scanner, so no list of matches is
// kept in between.

#include "binding/cached_objects.hpp"
#include "binding/common_parameters.hpp"
#include "binding/entries.hpp"
#include "binding/py_ref.hpp"
#include "binding/results.hpp"
#include "text/emoji_scanner.hpp"
#include "text/listing.hpp"

namespace scan::binding {
namespace {

constexpr FunctionDescriptor kEmojiList{"emoji_list()", {"string"}, 1, 1, {}, 0};
constexpr FunctionDescriptor kDistinctEmojiList{"distinct_emoji_list()", {"string"}, 1, 1, {}, 0};
constexpr FunctionDescriptor kEmojiCount{"emoji_count()", {"string"}, 1, 1, {"unique"}, 1};

// Stores a new value under key; false with the exception set when either fails.
bool store(PyObject* dict, PyObject* key, PyRef value) {
    return value && PyDict_SetItem(dict, key, value.get()) == 0;
}

// The list of {"emoji", "match_start", "match_end"} dictionaries. Whatever
// has been built is released by the references when a step fails.
PyObject* match_dictionaries(std::string_view text) {
    PyObject* emoji = emoji_key();
    PyObject* start = match_start_key();
    PyObject* end = match_end_key();
    if (!emoji || !start || !end) return object_creation_failed();
    PyRef list(created(PyList_New(0)));
    if (!list) return nullptr;
    text::EmojiScanner scanner(text);
    while (auto match = scanner.next_match()) {
        PyRef dict(created(PyDict_New()));
        if (!dict) return nullptr;
        std::string_view matched = text.substr(match->byte_start, match->byte_end - match->byte_start);
        if (!store(dict.get(), emoji, PyRef(make_str(matched))) ||
            !store(dict.get(), start, PyRef(make_int(match->char_start))) ||
            !store(dict.get(), end, PyRef(make_int(match->char_end))))
            return nullptr;
        if (PyList_Append(list.get(), dict.get()) < 0) return nullptr;
    }
    return list.release();
}

PyObject* distinct_texts(std::string_view text) {
    std::vector<std::string_view> texts = text::distinct_emoji_texts(text);
    PyRef list(created(PyList_New(static_cast<Py_ssize_t>(texts.size()))));
    if (!list) return nullptr;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        PyObject* item = make_str(texts[i]);
        if (!item) return nullptr;  // the unfilled slots are NULL, which the list's release skips
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), item);
    }
    return list.release();
}

}  // namespace

PyObject* emoji_list_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_scanned_string(kEmojiList, args, nargsf, kwnames, [](const ScannedText& text) {
        return text.plain ? created(PyList_New(0)) : match_dictionaries(text.utf8);
    });
}

PyObject* distinct_emoji_list_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return call_with_scanned_string(kDistinctEmojiList, args, nargsf, kwnames, [](const ScannedText& text) {
        return text.plain ? created(PyList_New(0)) : distinct_texts(text.utf8);
    });
}

PyObject* emoji_count_entry(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    return guarded_call([&]() -> PyObject* {
        std::array<PyObject*, kMaxParameters> slots;
        if (!bind_arguments(kEmojiCount, args, nargsf, kwnames, slots)) return nullptr;
        ScannedText text;
        if (!convert_scanned_text(slots[0], "string", text)) return nullptr;
        bool unique = false;
        if (slots[1] && !convert_flag(slots[1], "unique", unique)) return nullptr;
        if (text.plain) return make_int(0);
        return make_int(unique ? text::count_distinct_emoji(text.utf8) : text::count_emoji(text.utf8));
    });
}

}  // namespace scan::binding
