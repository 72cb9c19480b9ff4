// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into velmora-tool by a test: after writing its password prompt to a terminal, the
// tool is held for half a second before it can go on to wait for a key, as a busy machine may
// hold it. A Ctrl+Z typed as soon as the prompt shows then comes before the wait.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    const ssize_t n = real(fd, data, size);
    static constexpr char kPrompt[] = "パスワード";
    if (n > 0 && ::isatty(fd) && ::memmem(data, size, kPrompt, sizeof kPrompt - 1)) {
        timespec left{0, 500'000'000};
        while (::nanosleep(&left, &left) != 0) {
        }
    }
    return n;
}
