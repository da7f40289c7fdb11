#pragma once
// Memory of the platform layer: large blocks, their pages, and the buffers
// whole files are read into.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Memory for the large arrays and buffers of a run. Where a block lies and
// how it gets its pages is this layer's business: the program asks for a
// block through the allocator or the buffer below and names no page size.
//
// A hint that a large block the program holds from its start (its data
// blocks) may be backed by large pages: filled for the first time it then
// costs a few page faults instead of one per 4 KB. Nothing happens where the
// system does not offer them.
void os_prefer_large_pages(void* block, std::size_t bytes);
// A hint that a large block about to be written for the first time be
// given all its pages at once: one request instead of a page fault per 4 KB,
// which costs a fresh process much of its time. Pages already there stay as
// they are; nothing happens where the system does not offer it.
void os_populate(void* block, std::size_t bytes);
// Puts the bytes at from in [to, to + bytes), as memcpy does, except that
// the pages lying whole inside, where from and to sit alike in their pages,
// are handed over instead of copied: no fresh pages to clear and fill for a
// large block. Those then read as zero bytes at from, still the caller's.
// The blocks must not overlap; from must be private memory of the process
// (the heap or a large buffer).
void os_move_memory(void* to, void* from, std::size_t bytes);
// A block for a large array, not cleared; std::bad_alloc when the memory
// cannot be had. Where it lies and how it gets its pages is this layer's
// choice: from 64 KB on it is given its pages at once (os_populate), from
// 8 MB on it lies in whole large pages. os_deallocate gives it back, told
// the size it was asked for.
void* os_allocate(std::size_t bytes);
void os_deallocate(void* block, std::size_t bytes) noexcept;
// The allocator of the large arrays of a run, over os_allocate.
template <class T>
struct OsAllocator {
    using value_type = T;
    OsAllocator() = default;
    template <class U>
    OsAllocator(const OsAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(os_allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { os_deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const OsAllocator<U>&) const noexcept {
        return true;
    }
};
// A buffer of n bytes, not cleared, for a whole file or its conversion: a
// large one is asked for in large pages. With placed_as, its pages lie as
// those of the block at placed_as do (at the same place in a large page), so
// that os_move_memory can hand them over to that block. Empty when the
// memory cannot be had.
struct OsLargeBufferFree {
    std::size_t offset = 0;   // of the buffer in the memory asked for
    void operator()(char* p) const noexcept;
};
using OsLargeBuffer = std::unique_ptr<char[], OsLargeBufferFree>;
OsLargeBuffer os_large_buffer(std::size_t n, const void* placed_as = nullptr);
