#include "binding/cached_objects.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "binding/py_ref.hpp"

namespace scan::binding {
namespace {

// By CachedName.
constexpr std::array<const char*, 6> kNames = {"__name__", "__all__", "add_note", "emoji", "match_start", "match_end"};
static_assert(static_cast<std::size_t>(CachedName::match_end) + 1 == kNames.size());
static_assert(std::tuple_size_v<decltype(CachedNames::by_name)> == kNames.size());

// The key in the interpreter's own dict, and the capsule's name.
constexpr const char* kKey = "_scan.cached_objects";

// The names are made with the set; the class only when first raised, since a
// type lives on in reference cycles that not every interpreter's end collects.
struct InterpreterObjects {
    CachedNames names;
    std::atomic<PyObject*> internal_failure{nullptr};

    ~InterpreterObjects() {
        for (PyObject* name : names.by_name) Py_XDECREF(name);
        Py_XDECREF(internal_failure.load(std::memory_order_acquire));
    }
};

// Bumped whenever an interpreter's objects are released, so that no thread
// keeps using them through its remembered lookup, even when a new
// interpreter gets the same address.
std::atomic<std::uint64_t> releases{0};

void release_objects(PyObject* capsule) {
    releases.fetch_add(1, std::memory_order_acq_rel);
    delete static_cast<InterpreterObjects*>(PyCapsule_GetPointer(capsule, kKey));
}

PyObject* make_internal_failure_class() {
    return PyErr_NewExceptionWithDoc(
        "_scan.InternalFailure",
        "The emoji module found its own state inconsistent. Derived from BaseException so that "
        "handlers of ordinary errors do not swallow it.",
        PyExc_BaseException, nullptr);
}

// A new capsule that owns the set of objects, or nullptr with the exception set.
PyObject* make_objects() {
    auto* objects = new InterpreterObjects;
    PyRef capsule(PyCapsule_New(objects, kKey, release_objects));
    if (!capsule) {
        delete objects;
        return nullptr;
    }
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (!(objects->names.by_name[i] = PyUnicode_FromString(kNames[i]))) return nullptr;
    return capsule.release();
}

// The objects kept in the interpreter's dict, made there on first use. The
// dict keeps them until the interpreter ends; when two threads make them at
// once, the first stored wins.
InterpreterObjects* stored_objects(PyInterpreterState* interpreter) {
    PyObject* dict = PyInterpreterState_GetDict(interpreter);
    if (!dict) {
        PyErr_NoMemory();
        return nullptr;
    }
    PyRef key(PyUnicode_FromString(kKey));
    if (!key) return nullptr;
    PyObject* capsule = PyDict_GetItemWithError(dict, key.get());
    if (!capsule) {
        if (PyErr_Occurred()) return nullptr;
        PyRef fresh(make_objects());
        if (!fresh) return nullptr;
        capsule = PyDict_SetDefault(dict, key.get(), fresh.get());
        if (!capsule) return nullptr;
    }
    return static_cast<InterpreterObjects*>(PyCapsule_GetPointer(capsule, kKey));
}

// Each thread remembers its last lookup: one compare on every later call
// from the same interpreter.
struct LastLookup {
    PyInterpreterState* interpreter = nullptr;
    std::uint64_t releases = 0;
    InterpreterObjects* objects = nullptr;
};
thread_local LastLookup last_lookup;

InterpreterObjects* objects() {
    PyInterpreterState* interpreter = PyInterpreterState_Get();
    std::uint64_t seen = releases.load(std::memory_order_acquire);
    LastLookup& last = last_lookup;
    if (last.objects && last.interpreter == interpreter && last.releases == seen) return last.objects;
    InterpreterObjects* found = stored_objects(interpreter);
    if (found) last = {interpreter, seen, found};
    return found;
}

}  // namespace

PyObject* cached_name(CachedName name) {
    InterpreterObjects* found = objects();
    return found ? found->names[name] : nullptr;
}

const CachedNames* cached_names() {
    InterpreterObjects* found = objects();
    return found ? &found->names : nullptr;
}

// When two threads of one interpreter make the class at once, the first to
// publish it wins and the other drops its own.
PyObject* internal_failure_class() {
    InterpreterObjects* found = objects();
    if (!found) return nullptr;
    PyObject* existing = found->internal_failure.load(std::memory_order_acquire);
    if (existing) return existing;
    PyObject* fresh = make_internal_failure_class();
    if (!fresh) return nullptr;
    if (found->internal_failure.compare_exchange_strong(existing, fresh, std::memory_order_acq_rel,
                                                        std::memory_order_acquire))
        return fresh;
    Py_DECREF(fresh);
    return existing;
}

}  // namespace scan::binding
