#include "platform/system/os_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Advice for the whole units (a power of two) within [block, block + bytes):
// the partial ones at the ends may hold other blocks.
void advise_whole_units(void* block, std::size_t bytes, std::uintptr_t unit, int advice) {
    const auto a = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (a + unit - 1) & ~(unit - 1), to = (a + bytes) & ~(unit - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, advice);
}

constexpr std::size_t LargePage = std::size_t{2} << 20;

// A block in whole large pages: aligned and advised for them.
void* large_block(std::size_t bytes) {
    if (bytes > SIZE_MAX - LargePage) return nullptr;
    const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
    void* p = std::aligned_alloc(LargePage, rounded);
    if (p) advise_whole_units(p, rounded, LargePage, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void os_prefer_large_pages(void* block, std::size_t bytes) {
    if (bytes >= 2 * LargePage) advise_whole_units(block, bytes, LargePage, MADV_HUGEPAGE);
}

void os_populate(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    advise_whole_units(block, bytes, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

void os_move_memory(void* to, void* from, std::size_t bytes) {
    auto* const t = static_cast<char*>(to);
    auto* const f = static_cast<char*>(from);
#ifdef MREMAP_DONTUNMAP
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto tu = reinterpret_cast<std::uintptr_t>(t), fu = reinterpret_cast<std::uintptr_t>(f);
    // The pages whole inside: [head, head + whole) of the block.
    const std::size_t head = (page - tu % page) % page;
    const std::size_t whole = bytes > head ? (bytes - head) / page * page : 0;
    if (whole > 0 && tu % page == fu % page &&
        ::mremap(f + head, whole, whole, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, t + head) == t + head) {
        std::memcpy(t, f, head);
        std::memcpy(t + head + whole, f + head + whole, bytes - head - whole);
        return;
    }
#endif
    std::memcpy(t, f, bytes);
}

namespace {
constexpr std::size_t PopulatedBytes = std::size_t{64} << 10, LargePageBytes = 4 * LargePage;
}  // namespace

void* os_allocate(std::size_t bytes) {
    if (bytes >= LargePageBytes) {
        void* p = large_block(bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void* p = ::operator new(bytes);
    if (bytes >= PopulatedBytes) os_populate(p, bytes);
    return p;
}

void os_deallocate(void* block, std::size_t bytes) noexcept {
    if (bytes >= LargePageBytes) std::free(block);
    else ::operator delete(block);
}

void OsLargeBufferFree::operator()(char* p) const noexcept { std::free(p - offset); }

OsLargeBuffer os_large_buffer(std::size_t n, const void* placed_as) {
    if (placed_as) {
        // At the same place in a large page as the block: page for page
        // alike, whichever pages either lies in.
        const std::size_t offset = reinterpret_cast<std::uintptr_t>(placed_as) % LargePage;
        if (n > SIZE_MAX - offset) return {};
        auto* const p = static_cast<char*>(large_block(offset + n));
        return p ? OsLargeBuffer(p + offset, OsLargeBufferFree{offset}) : OsLargeBuffer();
    }
    if (n < LargePageBytes) return OsLargeBuffer(static_cast<char*>(std::malloc(n > 0 ? n : 1)));
    return OsLargeBuffer(static_cast<char*>(large_block(n)));
}
