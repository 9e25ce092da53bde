// SCAN_DCHECK as the build sets it. Where debug checks are on (Debug,
// sanitizer and fuzzer builds), a broken invariant is an InternalFailure that
// names it, and an EmojiId past the table is one; where they are off, the
// condition is not even evaluated. The release and the sanitizer runs of the
// C++ tests cover one side each.

#include <string>

#include "common/debug_check.hpp"
#include "common/result.hpp"
#include "database/emoji_table.hpp"

#include "support/check.hpp"

namespace {

using scan::test::check;

int evaluations = 0;

// Only named inside the checks, which use no function where they are off.
[[maybe_unused]] bool counted(bool value) {
    ++evaluations;
    return value;
}

// The message of the InternalFailure that f throws, or nothing.
template <class F>
std::string failure_of(F f) {
    try {
        f();
    } catch (const scan::InternalFailure& failure) {
        return failure.what();
    }
    return {};
}

}  // namespace

int main() {
    constexpr bool on = SCAN_DEBUG_CHECKS != 0;

    SCAN_DCHECK(counted(true), "a check that holds");
    check(evaluations == (on ? 1 : 0), "the condition is evaluated exactly where debug checks are on");

    std::string broken = failure_of([] { SCAN_DCHECK(counted(false), "broken on purpose"); });
    check(broken == (on ? "broken on purpose" : ""),
          "a broken check fails with its message where checks are on, got \"" + broken + "\"");

    check(failure_of([] { return scan::db::checked_id(scan::db::kRecordCount - 1); }).empty(),
          "the last EmojiId passes");
    std::string past = failure_of([] { return scan::db::checked_id(scan::db::kRecordCount); });
    check(past == (on ? "EmojiId outside the emoji table" : ""), "an EmojiId past the table, got \"" + past + "\"");

    return scan::test::finish(on ? "debug checks on: a broken invariant is an internal failure"
                                 : "debug checks off: no condition evaluated");
}
