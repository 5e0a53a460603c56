#pragma once
// Memory for the work of a forked child. A child starts with the memory allocator as it stood at
// the fork: where another thread of the program (a reader, an encoder's, the window system's, one
// just ending) held one of the allocator's locks at that moment, the child would wait for it for
// ever, since that thread does not exist in the child. The sanitizers' allocator is not made safe
// for forking as the C library's is, and no program can quiesce every thread of its libraries. So
// the child never calls the allocator: from the fork on, every `new` in it takes memory from
// regions of its own, mapped straight from the kernel, and `delete` gives nothing back (the child
// ends when its work is done). Outside a child, `new` and `delete` are malloc and free.

#include <cstddef>

/// Called first thing in a forked child: from now on, memory comes from the child's own regions.
void enterForkedChild();

/// Allocation functions for a compression library's custom allocator (same calling shape as
/// zstd's), with the same rule: the child's own regions in a forked child, malloc and free elsewhere.
void* allocateForLibrary(void* opaque, std::size_t size);
void releaseForLibrary(void* opaque, void* address);
