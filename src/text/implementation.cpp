/*
 * Keeps the list of kernel tables built into this binary, narrows it once to those the processor
 * can run, and points the shared atomic at one of them. A choice by name or from the environment
 * walks the narrowed list and ends in use_implementation, which stores the pointer. The order of
 * the build list carries meaning, since its last runnable entry is taken as the best.
 */
#include "text/implementation.hpp"

#include <array>
#include <cstdlib>
#include <string>

#include "common/platform.hpp"
#include "common/processor.hpp"

namespace scan::text {

namespace implementations {

// Each defined by its own file of text/implementations.
extern const Implementation kScalar;
#if defined(SCAN_HAVE_SSE2)
extern const Implementation kSse2;
#endif
#if defined(SCAN_HAVE_AVX2_IMPLEMENTATION)
extern const Implementation kAvx2;
#endif
#if defined(SCAN_HAVE_NEON)
extern const Implementation kNeon;
#endif

#if defined(SCAN_HAVE_SSE2)
// The initial value is a constant address, so a call made before any choice, even from another
// static initialiser, finds a valid table.
std::atomic<const Implementation*> chosen{&kSse2};
#elif defined(SCAN_HAVE_NEON)
std::atomic<const Implementation*> chosen{&kNeon};
#else
std::atomic<const Implementation*> chosen{&kScalar};
#endif

}  // namespace implementations

namespace {

using namespace implementations;

// This build's implementations, the baselines first, each with whether the
// processor runs it.
struct Built {
    const Implementation* implementation;
    bool (*runs)();
};

bool always() { return true; }
[[maybe_unused]] bool with_avx2() { return processor_features().avx2; }

// Ordered from least to most preferred, because an empty name picks the last runnable entry; a new
// implementation goes in at its rank. The scalar entry has no condition, so the runnable list is
// never empty.
constexpr Built kBuilt[] = {
    {&kScalar, always},
#if defined(SCAN_HAVE_SSE2)
    {&kSse2, always},
#endif
#if defined(SCAN_HAVE_AVX2_IMPLEMENTATION)
    {&kAvx2, with_avx2},
#endif
#if defined(SCAN_HAVE_NEON)
    {&kNeon, always},
#endif
};
constexpr std::size_t kBuiltCount = sizeof(kBuilt) / sizeof(kBuilt[0]);

// Sized for the whole build, with only the first count slots filled. With scalar, SSE2 and AVX2
// built and a processor without AVX2, count is 2 and the third slot stays null.
struct Runnable {
    std::array<const Implementation*, kBuiltCount> list{};
    std::size_t count = 0;
};

const Runnable& runnable() {
    static const Runnable found = [] {
        Runnable r;
        for (const Built& built : kBuilt)
            if (built.runs()) r.list[r.count++] = built.implementation;
        return r;
    }();
    return found;
}

}  // namespace

std::span<const Implementation* const> runnable_implementations() {
    const Runnable& r = runnable();
    return {r.list.data(), r.count};
}

std::span<const char* const> built_implementation_names() {
    // Static because the returned span views this array after the call.
    static const auto names = [] {
        std::array<const char*, kBuiltCount> all{};
        for (std::size_t i = 0; i < kBuiltCount; ++i) all[i] = kBuilt[i].implementation->name;
        return all;
    }();
    return names;
}

bool choose_implementation(std::string_view name) {
    const auto runs = runnable_implementations();
    for (const Implementation* candidate : runs)
        if (name.empty() ? candidate == runs.back() : name == candidate->name) {
            use_implementation(*candidate);
            return true;
        }
    return false;
}

// Each load of a module chooses, with the same outcome, so the pointer is
// written only where it changes.
void use_implementation(const Implementation& implementation) {
    if (chosen.load(std::memory_order_relaxed) != &implementation)
        chosen.store(&implementation, std::memory_order_relaxed);
}

Status choose_implementation_from_environment() {
    const char* value = std::getenv(kImplementationVariable);
    // An unset variable becomes the empty name, which matches the last runnable entry, so the
    // error below is reached only with a non-empty name.
    const std::string_view name = value ? value : "";
    if (choose_implementation(name)) return Done{};
    bool built = false;
    for (const char* known : built_implementation_names()) built = built || name == known;
    std::string message = std::string(kImplementationVariable) + " is '" + std::string(name) + "', which " +
                          (built ? "this processor cannot run" : "names no implementation of this build") +
                          "; it runs ";
    const auto runs = runnable_implementations();
    for (std::size_t i = 0; i < runs.size(); ++i) message += (i ? ", " : "") + std::string(runs[i]->name);
    message += ", or the best of them when the variable is unset or empty";
    return Error::value(std::move(message));
}

}  // namespace scan::text
