#pragma once

#include <ctime>

// CPU time the calling thread has used, in seconds: what a plug-in's run()
// costs, whatever else the process does meanwhile.
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}
