#pragma once
// Faults planted on purpose, for the developers' check that the random-input
// test reaches the program's own windows. Only a build configured with
// -DR7_PLANTED_FAULTS=ON carries them, and there each acts only while the
// environment variable R7_PLANTED_FAULT names it; in every other build
// R7_PLANT(...) is nothing at all.
//
//     R7_PLANT("rename-return", useAfterFree);   // at the place it guards

#include "PlantedFaultsBuild.h"

#ifdef R7_PLANTED_FAULTS

#include <QThread>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace PlantedFaults {

inline bool chosen(const char *name)
{
    const char *fault = std::getenv("R7_PLANTED_FAULT");
    return fault && std::strcmp(fault, name) == 0;
}

// Each is what the sanitizers or the test's hang bound report.
[[gnu::noinline]] inline void nullStore()
{
    volatile int *none = nullptr;
    *none = 1;
}

[[gnu::noinline]] inline void useAfterFree()
{
    int *gone = new int(1);
    delete gone;
    volatile int read = *gone;
    (void)read;
}

[[gnu::noinline]] inline void signedOverflow()
{
    volatile int large = INT_MAX;
    large = large + 1;
}

inline void longSleep()
{
    QThread::msleep(12000);
}

} // namespace PlantedFaults

#define R7_PLANT(name, fault) (PlantedFaults::chosen(name) ? PlantedFaults::fault() : void())

#else

#define R7_PLANT(name, fault) ((void)0)

#endif
