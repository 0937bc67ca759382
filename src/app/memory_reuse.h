// How the C library's allocator treats the memory a conversion gives back, and how many heaps it
// keeps.
#pragma once

#include <cstddef>

namespace plovik::app {

/// Has the allocator keep the memory that one file's conversion frees for the next file on the
/// same thread: blocks of up to 32 MB come from its heaps, and up to 64 MB of free memory stays
/// at the top of each. Without it, every file of a parallel folder run hands its buffers back to
/// the system as it ends, the next file takes the page faults of filling them again, and each
/// handing back stops every other thread to flush its address translations. Returns whether the
/// allocator took the thresholds (false with an allocator that has none to set).
bool keepFreedMemoryForReuse();

/// The other way, for a single file: blocks from 128 KB on are mapped on their own and given back
/// when freed, and a heap is trimmed once 256 KB lie free at its top. The peak of one large
/// file's conversion is then what it uses, not also what its reading threads' heaps still hold
/// after it is done with them (about 0.7 × the file more for a large SFC file).
bool giveFreedMemoryBack();

/// The allocator set for a run that converts `files` files, `jobs` at once (0: one per core):
/// `keepFreedMemoryForReuse` for more than one file, `giveFreedMemoryBack` otherwise; and at most
/// one heap (arena) for each file converted at once besides the program's own, which the threads
/// of a file's conversion share. Left alone, the allocator starts a heap for each new thread that
/// allocates, up to eight a core, and each reserves 64 MB of address space at once: under a limit
/// of address space, room taken from the conversions. Process-wide; a program calls it before
/// each run, before its threads start. Returns whether the allocator took every setting.
bool suitAllocatorToRun(std::size_t files, unsigned jobs);

}  // namespace plovik::app
