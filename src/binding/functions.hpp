#pragma once

// The module functions, each declared once below (declaration.hpp): its
// name, its parameters and its docstrings, in the order in which the exec
// step adds the functions. Each function's arguments struct holds its
// converted arguments, with the defaults of those that may be absent, and
// runs the call: run() (in rewrite_entries.cpp, query_entries.cpp or
// listing_entries.cpp) hands the arguments to the function's operation and
// converts its result.

#include <Python.h>

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>

#include "binding/converters.hpp"
#include "binding/declaration.hpp"
#include "binding/native_text.hpp"
#include "binding/user_docstrings.hpp"
#include "text/name_arguments.hpp"

namespace scan::binding {

struct Demojize {
    NativeText string;
    std::u32string language = U"en";
    text::Delimiters delimiters;
    PyObject* run();
};

struct Emojize {
    NativeText string;
    std::u32string language = U"en";
    text::Delimiters delimiters;
    std::optional<std::u32string> variant;
    PyObject* run();
};

struct ReplaceEmoji {
    NativeText string;
    PyObject* replace = nullptr;  // absent, None, a callable or a str
    PyObject* run();
};

struct EmojiList {
    NativeText string;
    PyObject* run();
};

struct DistinctEmojiList {
    NativeText string;
    PyObject* run();
};

struct EmojiCount {
    NativeText string;
    bool unique = false;
    PyObject* run();
};

struct IsEmoji {
    NativeText string;
    PyObject* run();
};

struct PurelyEmoji {
    NativeText string;
    PyObject* run();
};

struct Version {
    NativeText string;
    PyObject* run();
};

struct GetEmojiByName {
    NativeText name;
    std::u32string language = U"en";
    PyObject* run();
};

struct EmojiStatus {
    NativeText string;
    PyObject* run();
};

// Defaults are written as the text signature shows them; the delimiters'
// pair has no literal in _scan's, hence "...", while the public package's
// shows it.
// clang-format off
inline constexpr std::tuple kFunctions{
    declare("demojize", {.user = user_docstrings::kDemojize},
            either<converters::ScannedText>(&Demojize::string, "string"),
            keyword_only<converters::CodePoints>(&Demojize::language, "language", "\"en\""),
            keyword_only<converters::DelimiterPair>(&Demojize::delimiters, "delimiters", "...", "(\":\", \":\")")),
    declare("emojize", {.user = user_docstrings::kEmojize},
            either<converters::Text>(&Emojize::string, "string"),
            keyword_only<converters::CodePoints>(&Emojize::language, "language", "\"en\""),
            keyword_only<converters::DelimiterPair>(&Emojize::delimiters, "delimiters", "...", "(\":\", \":\")"),
            keyword_only<converters::OptionalCodePoints>(&Emojize::variant, "variant", "None")),
    declare("replace_emoji", {.user = user_docstrings::kReplaceEmoji},
            either<converters::ScannedText>(&ReplaceEmoji::string, "string"),
            either<converters::Object>(&ReplaceEmoji::replace, "replace", "None")),
    declare("emoji_list", {.user = user_docstrings::kEmojiList},
            either<converters::ScannedText>(&EmojiList::string, "string")),
    declare("distinct_emoji_list", {.user = user_docstrings::kDistinctEmojiList},
            either<converters::ScannedText>(&DistinctEmojiList::string, "string")),
    declare("emoji_count", {.user = user_docstrings::kEmojiCount},
            either<converters::ScannedText>(&EmojiCount::string, "string"),
            keyword_only<converters::Flag>(&EmojiCount::unique, "unique", "False")),
    declare("is_emoji", {.user = user_docstrings::kIsEmoji},
            either<converters::Text>(&IsEmoji::string, "string")),
    declare("purely_emoji", {.user = user_docstrings::kPurelyEmoji},
            either<converters::Text>(&PurelyEmoji::string, "string")),
    declare("version", {.user = user_docstrings::kVersion},
            either<converters::Text>(&Version::string, "string")),
    declare("get_emoji_by_name", {.user = user_docstrings::kGetEmojiByName},
            either<converters::Text>(&GetEmojiByName::name, "name"),
            keyword_only<converters::CodePoints>(&GetEmojiByName::language, "language", "\"en\"")),
    declare("emoji_status",
            {.own = "The status of an emoji: \"component\", \"fully_qualified\",\n"
                    "\"minimally_qualified\", or \"unqualified\".",
             .user = user_docstrings::kEmojiStatus},
            either<converters::Text>(&EmojiStatus::string, "string")),
};
// clang-format on

inline constexpr std::size_t kFunctionCount = std::tuple_size_v<decltype(kFunctions)>;

}  // namespace scan::binding
