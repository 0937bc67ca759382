// How the C library's allocator treats the memory a conversion gives back.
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

/// The allocator set for a run that converts `files` files: `keepFreedMemoryForReuse` for more
/// than one, `giveFreedMemoryBack` otherwise. Process-wide; a program calls it before each run.
bool suitAllocatorToRun(std::size_t files);

}  // namespace plovik::app
