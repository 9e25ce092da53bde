#include "binding/cached_objects.hpp"

#include <atomic>

namespace scan::binding {
namespace {

// Creates the object once: the first creator to publish its object wins and a
// loser drops its own, so no lock is held while the interpreter runs.
PyObject* once(std::atomic<PyObject*>& slot, PyObject* (*create)()) {
    PyObject* existing = slot.load(std::memory_order_acquire);
    if (existing) return existing;
    PyObject* fresh = create();
    if (!fresh) return nullptr;
    if (slot.compare_exchange_strong(existing, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        return fresh;
    Py_DECREF(fresh);
    return existing;
}

// The names are plain strings, not interned: an interned string belongs to the
// interpreter that interned it and may be freed when a subinterpreter ends,
// while these outlive every interpreter that uses them.
std::atomic<PyObject*> name_slot{nullptr};
std::atomic<PyObject*> all_slot{nullptr};
std::atomic<PyObject*> add_note_slot{nullptr};
std::atomic<PyObject*> internal_failure_slot{nullptr};
std::atomic<PyObject*> emoji_slot{nullptr};
std::atomic<PyObject*> match_start_slot{nullptr};
std::atomic<PyObject*> match_end_slot{nullptr};

}  // namespace

PyObject* name_key() {
    return once(name_slot, [] { return PyUnicode_FromString("__name__"); });
}

PyObject* all_key() {
    return once(all_slot, [] { return PyUnicode_FromString("__all__"); });
}

PyObject* add_note_key() {
    return once(add_note_slot, [] { return PyUnicode_FromString("add_note"); });
}

PyObject* emoji_key() {
    return once(emoji_slot, [] { return PyUnicode_FromString("emoji"); });
}

PyObject* match_start_key() {
    return once(match_start_slot, [] { return PyUnicode_FromString("match_start"); });
}

PyObject* match_end_key() {
    return once(match_end_slot, [] { return PyUnicode_FromString("match_end"); });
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
