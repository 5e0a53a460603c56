#include "simulation/forked_child_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
/// Each region the child maps is at least this large, so that mapping is rare.
constexpr std::size_t kRegionBytes = std::size_t(64) << 20;

// Only the forking thread exists in a child: no locking is needed.
bool forkedChild = false;
uint8_t* regionNext = nullptr;
uint8_t* regionEnd = nullptr;

/// The kernel's mmap itself, past any interceptor that might take a lock.
void* mapFromKernel(std::size_t bytes) {
  const long address = ::syscall(SYS_mmap, nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return address == -1 ? nullptr : reinterpret_cast<void*>(address);
}

/// Memory in the child's regions. A child that cannot get any ends at once: it reports nothing,
/// which its parent takes as a failure, and raising an exception would itself call the allocator.
void* childAllocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  auto at = (reinterpret_cast<uintptr_t>(regionNext) + alignment - 1) & ~uintptr_t(alignment - 1);
  if (!regionNext || at + size > reinterpret_cast<uintptr_t>(regionEnd)) {
    const std::size_t bytes = size + alignment > kRegionBytes ? size + alignment : kRegionBytes;
    auto* region = static_cast<uint8_t*>(mapFromKernel(bytes));
    if (!region) ::_exit(1);
    regionNext = region;
    regionEnd = region + bytes;
    at = (reinterpret_cast<uintptr_t>(regionNext) + alignment - 1) & ~uintptr_t(alignment - 1);
  }
  regionNext = reinterpret_cast<uint8_t*>(at + size);
  return reinterpret_cast<void*>(at);
}

void* allocateMemory(std::size_t size, std::size_t alignment) {
  if (forkedChild) return childAllocate(size, alignment);
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t) ? std::malloc(size)
                                                   : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  return p;
}

void* allocateMemoryOrThrow(std::size_t size, std::size_t alignment) {
  for (;;) {
    if (void* p = allocateMemory(size, alignment)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void releaseMemory(void* p) {
  if (!forkedChild) std::free(p);
}
}  // namespace

void enterForkedChild() { forkedChild = true; }

void* allocateForLibrary(void*, std::size_t size) { return allocateMemory(size, alignof(std::max_align_t)); }
void releaseForLibrary(void*, void* address) { releaseMemory(address); }

// The program's global new and delete. Weak, so that a program may replace them again (a test that
// counts allocations); this file is part of every program that forks, as ForkedJob calls it.
[[gnu::weak]] void* operator new(std::size_t size) { return allocateMemoryOrThrow(size, alignof(std::max_align_t)); }
[[gnu::weak]] void* operator new[](std::size_t size) { return allocateMemoryOrThrow(size, alignof(std::max_align_t)); }
[[gnu::weak]] void* operator new(std::size_t size, std::align_val_t a) { return allocateMemoryOrThrow(size, std::size_t(a)); }
[[gnu::weak]] void* operator new[](std::size_t size, std::align_val_t a) { return allocateMemoryOrThrow(size, std::size_t(a)); }
[[gnu::weak]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateMemory(size, alignof(std::max_align_t)); }
[[gnu::weak]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateMemory(size, alignof(std::max_align_t)); }
[[gnu::weak]] void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateMemory(size, std::size_t(a));
}
[[gnu::weak]] void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateMemory(size, std::size_t(a));
}
[[gnu::weak]] void operator delete(void* p) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete[](void* p) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete(void* p, std::size_t) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete[](void* p, std::size_t) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete(void* p, std::align_val_t) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete[](void* p, std::align_val_t) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete(void* p, const std::nothrow_t&) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete[](void* p, const std::nothrow_t&) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { releaseMemory(p); }
[[gnu::weak]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { releaseMemory(p); }
