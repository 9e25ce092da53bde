#include "binding/cached_objects.hpp"

#include <array>
#include <atomic>
#include <cstddef>

namespace scan::binding {
namespace {

// Creates the object once: the first creator to publish its object wins and a
// loser drops its own, so no lock is held while the interpreter runs.
template <class Create>
PyObject* once(std::atomic<PyObject*>& slot, Create create) {
    PyObject* existing = slot.load(std::memory_order_acquire);
    if (existing) return existing;
    PyObject* fresh = create();
    if (!fresh) return nullptr;
    if (slot.compare_exchange_strong(existing, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        return fresh;
    Py_DECREF(fresh);
    return existing;
}

// By CachedName. The names are plain strings, not interned: an interned string
// belongs to the interpreter that interned it and may be freed when a
// subinterpreter ends, while these outlive every interpreter that uses them.
constexpr std::array<const char*, 6> kNames = {"__name__", "__all__", "add_note", "emoji", "match_start", "match_end"};
static_assert(static_cast<std::size_t>(CachedName::match_end) + 1 == kNames.size());

std::array<std::atomic<PyObject*>, kNames.size()> name_slots{};
std::atomic<PyObject*> internal_failure_slot{nullptr};

}  // namespace

PyObject* cached_name(CachedName name) {
    auto index = static_cast<std::size_t>(name);
    return once(name_slots[index], [index] { return PyUnicode_FromString(kNames[index]); });
}

PyObject* internal_failure_class() {
    return once(internal_failure_slot, [] {
        return PyErr_NewExceptionWithDoc(
            "_scan.InternalFailure",
            "The emoji module found its own state inconsistent. Derived from BaseException so that "
            "handlers of ordinary errors do not swallow it.",
            PyExc_BaseException, nullptr);
    });
}

}  // namespace scan::binding
