// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Makes every allocation of four megabytes or more a mapping of its own, given back to the system
// as soon as it is freed; first thing at start, before anything allocates. A long entry passes
// through several such buffers on each load and save (the file, its bytes, its text). Below that
// size, the buffers of an entry of a megabyte, reused from the heap, are not paged in each time.
//
// By default glibc raises that bound to the largest block freed so far, so after the first long
// entry those buffers come from the heap, whose free room in the middle it never gives back: a
// 10 MB entry, shown, saved and shown again, peaked at 106 to 113 MB (155 at worst) from one run
// to the next, and the program kept over 100 MB until it ended. With the bound fixed the same run
// peaks at 95 MB and keeps 65 MB. Such a buffer is then paged in afresh each time, which a day
// change of five megabytes pays with a few percent of its time.
void returnLargeBlocksAtOnce();

}  // namespace velmora
