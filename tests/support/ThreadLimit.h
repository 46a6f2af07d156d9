#pragma once
// The test executable's own pthread_create(), which takes the place of the
// system's for everything in the process: a limit of threads, as under a
// user's limit of processes. Include it in one source file of the test only.
//
//     threadsLeft = 0;    // no thread can be made
//     threadsLeft = -1;   // any number again

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <pthread.h>

// Threads that may still be made; below 0 any number.
inline std::atomic<int> threadsLeft{-1};

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                              void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    for (int left = threadsLeft; left >= 0;) {
        if (left == 0)
            return EAGAIN;
        if (threadsLeft.compare_exchange_weak(left, left - 1))
            break;
    }
    return next(thread, attributes, routine, argument);
}
