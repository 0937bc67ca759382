// How the C library's allocator treats the memory a conversion gives back.
#pragma once

namespace plovik::app {

/// Has the allocator keep the memory that one file's conversion frees for the next file on the
/// same thread, up to the amounts it reaches by itself once it has seen large blocks (blocks of
/// up to 32 MB from its heaps, 64 MB of free memory kept at the top of each). Without it, every
/// file of a parallel folder run hands its buffers back to the system as it ends, the next file
/// takes the page faults of filling them again, and each handing back stops every other thread
/// to flush its address translations. Process-wide: a program calls it once, at the start of its
/// main, before it starts threads. Returns whether the allocator took the thresholds (false with
/// an allocator that has none to set).
bool keepFreedMemoryForReuse();

}  // namespace plovik::app
