// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

namespace velmora::tool {

// The system calls of a staged folder, replaceable so that tests can make each one fail or
// record the order they come in. The program never changes them.
struct StagedFolderCalls {
    char* (*mkdtemp)(char* nameTemplate);
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*close)(int fd);
    // The flush of the whole file system that holds the staging folder.
    int (*syncfs)(int fd);
    // The flush of a folder's names, after the moves into it.
    int (*fsyncFolder)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls in use; the system's own unless a test replaced them.
StagedFolderCalls& stagedFolderCalls();
// The system's own calls, for a test to start from and to put back.
StagedFolderCalls systemStagedFolderCalls();

}  // namespace velmora::tool
