#pragma once

// The method-table entry of a declared function: its name, the calling
// convention of every entry and the documentation text for its readers.
// _scan's table and the public package's are both made of such entries.

#include <Python.h>

#include <cstddef>
#include <tuple>

#include "binding/declaration.hpp"

namespace scan::binding {

// Fast call with keywords, and no self object: the function's __self__ is None.
inline constexpr int kEntryFlags = METH_FASTCALL | METH_KEYWORDS | METH_STATIC;

template <const auto& kFunctions, std::size_t kIndex>
inline constexpr const FunctionDeclaration& kDeclaration = std::get<kIndex>(kFunctions).declaration;

template <const auto& kFunctions, std::size_t kIndex, Readers kReaders>
inline constexpr auto kDocumentation =
    documentation<write_documentation(kDeclaration<kFunctions, kIndex>, kReaders, nullptr)>(
        kDeclaration<kFunctions, kIndex>, kReaders);

// The entry of the function of index kIndex in kFunctions, calling entry.
template <const auto& kFunctions, std::size_t kIndex, Readers kReaders>
PyMethodDef method_entry(PyCFunction entry) {
    return {kDeclaration<kFunctions, kIndex>.name, entry, kEntryFlags,
            kDocumentation<kFunctions, kIndex, kReaders>.data()};
}

}  // namespace scan::binding
