#pragma once

// The process's resident memory as the kernel counts it, for tests that report what an object
// costs. Linux only (reads /proc/self/statm); 0 where it cannot be read.

#include <cstdio>
#include <unistd.h>

namespace testsupport
{
inline double residentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / 1024.0;
}
} // namespace testsupport
