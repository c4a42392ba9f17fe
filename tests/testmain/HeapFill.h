#pragma once
// Leaves freed heap blocks of the sizes a small picture's decoding asks for holding `fill`,
// so that a pixel a decoder never writes shows what the memory held before. Header only:
// the fuzz harnesses use it too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace prt::test {

inline void DirtyFreedHeap(uint8_t fill)
{
    std::vector<void*> blocks;
    for (size_t size : {size_t(16), size_t(32), size_t(64), size_t(256), size_t(1024), size_t(4096), size_t(65536)})
        for (int i = 0; i < 64; ++i) {
            void* p = std::malloc(size);
            std::memset(p, fill, size);
            asm volatile("" : : "r"(p) : "memory");  // the stores stay
            blocks.push_back(p);
        }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
}

} // namespace prt::test
