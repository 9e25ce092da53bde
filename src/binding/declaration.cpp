// The documentation text of the forms that the module's own functions do not
// use, checked when this file compiles.

#include "binding/declaration.hpp"

#include <string_view>

namespace scan::binding {
namespace {

constexpr FunctionDeclaration kEveryKind{
    "f",
    nullptr,
    {positional_only("a"), positional_only("b", "1"), either("c", "None"), keyword_only("d", "...")},
    "Body."};
static_assert(std::string_view(kDocumentation<kEveryKind>.data()) == "f(a, b=1, /, c=None, *, d=...)\n--\n\nBody.");
static_assert(kEveryKind.positional_only_count == 2 && kEveryKind.positional_count == 3 &&
              kEveryKind.required_positional == 1 && kEveryKind.parameter_count == 4);

constexpr FunctionDeclaration kKeywordsOnly{"g", nullptr, {keyword_only("x", "0")}};
static_assert(std::string_view(kDocumentation<kKeywordsOnly>.data()) == "g(*, x=0)\n--\n\n");

constexpr FunctionDeclaration kNoParameters{"h", nullptr, {}};
static_assert(std::string_view(kDocumentation<kNoParameters>.data()) == "h()\n--\n\n");

}  // namespace
}  // namespace scan::binding
