#pragma once

namespace console {

/// Under a limit on the address space (ulimit -v), makes threads and the
/// allocator reserve little of it: every thread shares the allocator's one
/// arena, and threads started from now on get stacks of 1 MB. Each arena
/// of its own reserves 64 MB, and each stack as much as the limit on the
/// stack (often 8 MB), so that a few simulation workers would otherwise
/// spend the limit on reservations alone; the workers allocate next to
/// nothing once a set has run, and their loops need a few kilobytes of
/// stack. Without such a limit nothing changes. Called before any thread
/// is started.
void spareTheAddressSpaceUnderALimit();

}  // namespace console
