// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

namespace velmora {

// The system calls of an atomic write, replaceable so that tests can make each one fail or record
// the order they come in. The program never changes them.
struct AtomicWriteCalls {
    int (*mkostemp)(char* nameTemplate, int flags);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* name);
    // The flush of the folder that holds the renamed file.
    int (*fsyncFolder)(int fd);
};

// The calls in use; the system's own unless a test replaced them.
AtomicWriteCalls& atomicWriteCalls();
// The system's own calls, for a test to start from and to put back.
AtomicWriteCalls systemAtomicWriteCalls();

}  // namespace velmora
