#pragma once

// The module functions: each entry binds and converts its arguments, runs its
// operation and converts the result; each declaration below is the one
// statement of the function's name, parameters and docstring.

#include <Python.h>

#include "binding/declaration.hpp"

namespace scan::binding {

#define SCAN_ENTRY(name) PyObject* name(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames)

SCAN_ENTRY(demojize_entry);
SCAN_ENTRY(emojize_entry);
SCAN_ENTRY(replace_emoji_entry);
SCAN_ENTRY(emoji_list_entry);
SCAN_ENTRY(distinct_emoji_list_entry);
SCAN_ENTRY(emoji_count_entry);
SCAN_ENTRY(is_emoji_entry);
SCAN_ENTRY(purely_emoji_entry);
SCAN_ENTRY(version_entry);
SCAN_ENTRY(get_emoji_by_name_entry);
SCAN_ENTRY(emoji_status_entry);

#undef SCAN_ENTRY

// Defaults are written as the text signature shows them; the delimiters'
// pair has no literal there, hence "...".
inline constexpr FunctionDeclaration kDemojize{
    "demojize",
    demojize_entry,
    {either("string"), keyword_only("language", "\"en\""), keyword_only("delimiters", "...")}};
inline constexpr FunctionDeclaration kEmojize{"emojize",
                                              emojize_entry,
                                              {either("string"), keyword_only("language", "\"en\""),
                                               keyword_only("delimiters", "..."), keyword_only("variant", "None")}};
inline constexpr FunctionDeclaration kReplaceEmoji{
    "replace_emoji", replace_emoji_entry, {either("string"), either("replace", "None")}};
inline constexpr FunctionDeclaration kEmojiList{"emoji_list", emoji_list_entry, {either("string")}};
inline constexpr FunctionDeclaration kDistinctEmojiList{
    "distinct_emoji_list", distinct_emoji_list_entry, {either("string")}};
inline constexpr FunctionDeclaration kEmojiCount{
    "emoji_count", emoji_count_entry, {either("string"), keyword_only("unique", "False")}};
inline constexpr FunctionDeclaration kIsEmoji{"is_emoji", is_emoji_entry, {either("string")}};
inline constexpr FunctionDeclaration kPurelyEmoji{"purely_emoji", purely_emoji_entry, {either("string")}};
inline constexpr FunctionDeclaration kVersion{"version", version_entry, {either("string")}};
inline constexpr FunctionDeclaration kGetEmojiByName{
    "get_emoji_by_name", get_emoji_by_name_entry, {either("name"), keyword_only("language", "\"en\"")}};
inline constexpr FunctionDeclaration kEmojiStatus{
    "emoji_status",
    emoji_status_entry,
    {either("string")},
    "The status of an emoji: \"component\", \"fully_qualified\",\n\"minimally_qualified\", or \"unqualified\"."};

}  // namespace scan::binding
