// Preloaded into the program: a limit of threads, as under a limit of
// processes. With R7_THREADS_ALLOWED=K the first K threads are made and
// every later one is refused; with R7_THREADS_ALLOWED=main only threads that
// the main thread starts are made. Every thread counts, the toolkit's own
// among them. With R7_THREADS_TALLY=path each thread made adds a byte to
// that file.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<long> made{0};

bool refused()
{
    const char *allowed = std::getenv("R7_THREADS_ALLOWED");
    if (!allowed || !*allowed)
        return false;
    if (std::strcmp(allowed, "main") == 0)
        return ::syscall(SYS_gettid) != ::getpid();
    return made.fetch_add(1) >= std::atol(allowed);
}

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                              void *argument)
{
    if (refused())
        return EAGAIN;
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int result = next(thread, attributes, routine, argument);
    const char *tally = std::getenv("R7_THREADS_TALLY");
    if (result == 0 && tally && *tally) {
        const int file = ::open(tally, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file >= 0) {
            [[maybe_unused]] const auto written = ::write(file, "+", 1);
            ::close(file);
        }
    }
    return result;
}
