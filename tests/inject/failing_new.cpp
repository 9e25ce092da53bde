// A preloaded library that makes one C++ allocation fail on request: it
// replaces every global operator new and delete, counts the allocations, and
// lets the test fail the n-th one from the moment it arms the failure. The
// test reaches these functions through ctypes.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Allocations to let through before the one that fails; negative: none fails.
std::atomic<long> countdown{-1};
std::atomic<bool> fired{false};

bool fail_now() {
    long left = countdown.load(std::memory_order_relaxed);
    if (left < 0) return false;
    countdown.store(left - 1, std::memory_order_relaxed);
    if (left > 0) return false;
    fired.store(true, std::memory_order_relaxed);
    return true;
}

void* allocate(std::size_t size) {
    if (fail_now()) return nullptr;
    return std::malloc(size ? size : 1);
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    if (fail_now()) return nullptr;
    auto align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
    void* p = nullptr;
    return posix_memalign(&p, align, size ? size : 1) == 0 ? p : nullptr;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void failing_new_arm(long n) {
    fired.store(false);
    countdown.store(n);
}
// Disarms; whether the armed allocation failed.
__attribute__((visibility("default"))) int failing_new_disarm() {
    countdown.store(-1);
    return fired.exchange(false) ? 1 : 0;
}
}

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocate_aligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
