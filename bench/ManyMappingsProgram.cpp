// Another program of the user that the identification rows look at: run as a
// copy named like Wine's loader (wine64), it maps many files of its own.
//
//     wine64 FOLDER COUNT SUFFIX
//
// makes COUNT empty files FOLDER/LevelNNNNN<SUFFIX> (".exe": Windows files;
// ".dll": nothing that names a Windows program), maps each once, writes
// "ready" and waits until its input closes.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT SUFFIX\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const std::string suffix = argv[3];
    const long page = ::sysconf(_SC_PAGESIZE);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/Level%05d", i);
        const std::string path = folder + name + suffix;
        const int file = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0) {
            std::perror(path.c_str());
            return 1;
        }
        // A page of an empty file: a mapping of its own, never touched.
        if (::mmap(nullptr, size_t(page), PROT_READ, MAP_PRIVATE, file, 0) == MAP_FAILED) {
            std::perror("mmap");
            return 1;
        }
        ::close(file);
    }
    std::puts("ready");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {}
    return 0;
}
