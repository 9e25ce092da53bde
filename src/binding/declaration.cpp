// The documentation text of the forms that the module's own functions do not
// use, checked when this file compiles.

#include "binding/declaration.hpp"

#include <string_view>

namespace scan::binding {
namespace {

template <const FunctionDeclaration& F, Readers kReaders = Readers::own>
constexpr auto kText = documentation<write_documentation(F, kReaders, nullptr)>(F, kReaders);

constexpr FunctionDeclaration kEveryKind{"f",
                                         {{"a", ParameterKind::positional_only},
                                          {"b", ParameterKind::positional_only, "1"},
                                          {"c", ParameterKind::either, "None"},
                                          {"d", ParameterKind::keyword_only, "...", "(1, 2)"}},
                                         {.own = "Body.", .user = "For users."}};
static_assert(std::string_view(kText<kEveryKind>.data()) == "f(a, b=1, /, c=None, *, d=...)\n--\n\nBody.");
// The users' text: their docstring, and their default where one is declared.
static_assert(std::string_view(kText<kEveryKind, Readers::user>.data()) ==
              "f(a, b=1, /, c=None, *, d=(1, 2))\n--\n\nFor users.");
static_assert(kEveryKind.positional_only_count == 2 && kEveryKind.positional_count == 3 &&
              kEveryKind.required_positional == 1 && kEveryKind.parameter_count == 4);

constexpr FunctionDeclaration kKeywordsOnly{"g", {{"x", ParameterKind::keyword_only, "0"}}};
static_assert(std::string_view(kText<kKeywordsOnly>.data()) == "g(*, x=0)\n--\n\n");

constexpr FunctionDeclaration kNoParameters{"h", {}};
static_assert(std::string_view(kText<kNoParameters>.data()) == "h()\n--\n\n");

}  // namespace
}  // namespace scan::binding
