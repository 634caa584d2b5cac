#pragma once

namespace vorn {

// Called first thing in a program's main. The screens rebuild lists of a few MB all evening (the pending
// online orders, for one), and by default the allocator hands the freed top of the heap back to the system
// after a build and takes it again page by page on the next: the page faults cost the pending list up to a
// quarter of its build, and how much varied from one reload to the next. Freed memory is kept for the next
// build instead (up to a bound), and blocks up to a few MB come from the heap, where they are reused,
// rather than each from a fresh mapping.
void keepFreedMemoryForReuse();

}  // namespace vorn
