#pragma once

// The text operations that run kernels, compiled whole once for each block
// (text/implementations/*.cpp), as a table of entries per implementation.
// One implementation is chosen at module load (choose_implementation), the
// best the processor runs: AVX2 where it has it, SSE2 on every other
// x86-64, NEON on AArch64, the portable block everywhere. Each call of an
// operation is one indirect call through the chosen table, and its whole
// scan runs inside.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/code_unit.hpp"
#include "common/result.hpp"

namespace scan::text {

class NameInserter;
class FixedInserter;
class AnySink;
struct EmojiMatch;
struct FirstOccurrence;
enum class RewriteEnd : std::uint8_t;

// The entries for texts of one width.
template <CodeUnit Unit>
struct UnitOperations {
    using Text = std::span<const Unit>;

    std::size_t (*find_unit)(Text text, std::size_t from, Unit unit);
    bool (*has_surrogate)(Text text);
    std::uint32_t (*range_top_of)(Text text, std::uint32_t limit);
    std::size_t (*end_of_name_run)(Text text, std::size_t pos);
    void (*copy_to_latin1)(const Unit* from, std::size_t count, std::uint8_t* to);
    void (*copy_to_ucs2)(const Unit* from, std::size_t count, std::uint16_t* to);
    void (*copy_to_ucs4)(const Unit* from, std::size_t count, std::uint32_t* to);

    std::optional<std::uint64_t> (*count_emoji)(Text text);
    std::optional<std::uint64_t> (*count_distinct_emoji)(Text text);
    bool (*all_emoji)(Text text, std::vector<EmojiMatch>& matches);
    bool (*distinct_emoji)(Text text, std::vector<FirstOccurrence>& firsts);

    RewriteEnd (*write_names)(Text text, std::uint32_t top, const NameInserter& names, AnySink& sink, std::size_t room,
                              Status& status);
    RewriteEnd (*replace_matches)(Text text, std::uint32_t top, const FixedInserter& replacement, AnySink& sink,
                                  std::size_t room, Status& status);
};

struct Implementation {
    const char* name;
    UnitOperations<std::uint8_t> latin1;
    UnitOperations<std::uint16_t> ucs2;
    UnitOperations<std::uint32_t> ucs4;

    template <CodeUnit Unit>
    const UnitOperations<Unit>& of() const {
        if constexpr (sizeof(Unit) == 1)
            return latin1;
        else if constexpr (sizeof(Unit) == 2)
            return ucs2;
        else
            return ucs4;
    }
};

namespace implementations {
// Until a choice, the baseline of the target, which runs on every processor.
// Atomic for the interpreters that load the modules side by side; relaxed,
// a plain load.
extern std::atomic<const Implementation*> chosen;
}  // namespace implementations

// The chosen implementation.
inline const Implementation& implementation() { return *implementations::chosen.load(std::memory_order_relaxed); }

// The entries of the chosen implementation for texts of Unit.
template <CodeUnit Unit>
const UnitOperations<Unit>& operations() {
    return implementation().of<Unit>();
}

// The implementations of this build that the processor runs, the best last.
std::span<const Implementation* const> runnable_implementations();

// Every implementation's name in this build, runnable here or not.
std::span<const char* const> built_implementation_names();

// Chooses the implementation named (one of built_implementation_names), or
// the best runnable one for an empty name; false, with nothing changed,
// when the name is none of this build's or the processor cannot run it.
bool choose_implementation(std::string_view name);

// Runs the implementation given from now on (the C++ tests, one after another).
void use_implementation(const Implementation& chosen);

// The environment variable that names the implementation to run, for tests
// and benchmarks; unset or empty, the best runnable one runs.
inline constexpr const char* kImplementationVariable = "SCAN_IMPLEMENTATION";

// Chooses as kImplementationVariable says; an error naming the choices when
// it names none of the runnable implementations, and nothing changed.
Status choose_implementation_from_environment();

}  // namespace scan::text
