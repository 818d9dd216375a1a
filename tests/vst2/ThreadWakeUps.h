// How often the threads of this process other than the calling one have
// gone to sleep and woken again (their voluntary context switches so far):
// the plug-in's own threads, while the host's thread waits. -1 where the
// system does not tell.
#pragma once

#include <fstream>
#include <string>

#if defined (__linux__)
 #include <dirent.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace vst2host
{

inline long wakeUpsOfOtherThreads()
{
   #if defined (__linux__)
    const auto self = std::to_string ((long) syscall (SYS_gettid));
    DIR* tasks = opendir ("/proc/self/task");

    if (tasks == nullptr)
        return -1;

    long total = 0;

    while (const auto* entry = readdir (tasks))
    {
        const std::string id = entry->d_name;

        if (id == "." || id == ".." || id == self)
            continue;

        std::ifstream status ("/proc/self/task/" + id + "/status");

        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol (line.substr (line.find (':') + 1));
    }

    closedir (tasks);
    return total;
   #else
    return -1;
   #endif
}

// This process's threads (-1 where the system does not tell).
inline int numThreadsOfThisProcess()
{
   #if defined (__linux__)
    DIR* tasks = opendir ("/proc/self/task");

    if (tasks == nullptr)
        return -1;

    int count = 0;

    while (const auto* entry = readdir (tasks))
        if (entry->d_name[0] != '.')
            ++count;

    closedir (tasks);
    return count;
   #else
    return -1;
   #endif
}

} // namespace vst2host
