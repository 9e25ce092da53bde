#include "lib/function_table.hpp"

#include <iterator>

#include "binding/entries.hpp"

namespace scan::lib {
namespace {

// Each documentation text is the text signature line, "--", an empty line and
// the docstring body; an empty body leaves __doc__ None.
#define SCAN_FUNCTION(name, signature, body) \
    {#name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(binding::name##_entry)), \
     METH_FASTCALL | METH_KEYWORDS | METH_STATIC, signature "\n--\n\n" body}

PyMethodDef functions[] = {
    SCAN_FUNCTION(demojize, "demojize(string, *, language=\"en\", delimiters=...)", ""),
    SCAN_FUNCTION(emojize, "emojize(string, *, language=\"en\", delimiters=..., variant=None)", ""),
    SCAN_FUNCTION(replace_emoji, "replace_emoji(string, replace=None)", ""),
    SCAN_FUNCTION(emoji_list, "emoji_list(string)", ""),
    SCAN_FUNCTION(distinct_emoji_list, "distinct_emoji_list(string)", ""),
    SCAN_FUNCTION(emoji_count, "emoji_count(string, *, unique=False)", ""),
    SCAN_FUNCTION(is_emoji, "is_emoji(string)", ""),
    SCAN_FUNCTION(purely_emoji, "purely_emoji(string)", ""),
    SCAN_FUNCTION(version, "version(string)", ""),
    SCAN_FUNCTION(get_emoji_by_name, "get_emoji_by_name(name, *, language=\"en\")", ""),
    SCAN_FUNCTION(emoji_status, "emoji_status(string)",
                  "The status of an emoji: \"component\", \"fully_qualified\",\n"
                  "\"minimally_qualified\", or \"unqualified\"."),
};

#undef SCAN_FUNCTION

}  // namespace

std::span<PyMethodDef> function_table() { return {functions, std::size(functions)}; }

}  // namespace scan::lib
