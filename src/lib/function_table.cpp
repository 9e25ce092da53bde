#include "lib/function_table.hpp"

#include <iterator>

#include "binding/functions.hpp"

namespace scan::lib {
namespace {

template <const binding::FunctionDeclaration& F>
PyMethodDef method() {
    return {F.name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(F.entry)),
            METH_FASTCALL | METH_KEYWORDS | METH_STATIC, binding::kDocumentation<F>.data()};
}

// In the order the exec step adds them.
// clang-format off
PyMethodDef functions[] = {
    method<binding::kDemojize>(),
    method<binding::kEmojize>(),
    method<binding::kReplaceEmoji>(),
    method<binding::kEmojiList>(),
    method<binding::kDistinctEmojiList>(),
    method<binding::kEmojiCount>(),
    method<binding::kIsEmoji>(),
    method<binding::kPurelyEmoji>(),
    method<binding::kVersion>(),
    method<binding::kGetEmojiByName>(),
    method<binding::kEmojiStatus>(),
};
// clang-format on

}  // namespace

std::span<PyMethodDef> function_table() { return {functions, std::size(functions)}; }

}  // namespace scan::lib
