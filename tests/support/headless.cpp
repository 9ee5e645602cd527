// Linked into every test program: tests never wait for a user, whatever display the
// environment names. Message boxes (an abort's among them) go to standard error and windows
// are off-screen. A sanitizer that ends the program while a test captures standard error into a
// file reports into that file, which nobody reads then: at its death the capture is copied to
// the standard error the program started with.
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const int s_nHeadless = setenv("VESTAMOR_HEADLESS", "1", 1);

const int s_nStartError = fcntl(2, F_DUPFD_CLOEXEC, 3);

// Run by the sanitizer as it dies, maybe in a signal handler: system calls alone.
void CopyCapturedError()
{
    struct stat now, start;
    if (fstat(2, &now) != 0 || fstat(s_nStartError, &start) != 0 || !S_ISREG(now.st_mode) ||
        (now.st_dev == start.st_dev && now.st_ino == start.st_ino))
        return;
    char buffer[4096];
    ssize_t read;
    for (off_t at = 0; (read = pread(2, buffer, sizeof buffer, at)) > 0; at += read)
    {
        if (write(s_nStartError, buffer, size_t(read)) != read)
            return;
    }
}

// Each sanitizer runtime loaded (the address and the undefined-behaviour ones are two) keeps its
// own death callback.
const int s_nDeathCallbacks = dl_iterate_phdr(
    [](dl_phdr_info* info, size_t, void*) {
        void* object = dlopen(info->dlpi_name[0] ? info->dlpi_name : nullptr, RTLD_LAZY | RTLD_NOLOAD);
        if (object)
        {
            typedef void (*TSetDeathCallback)(void (*)());
            if (const auto set = reinterpret_cast<TSetDeathCallback>(dlsym(object, "__sanitizer_set_death_callback")))
                set(CopyCapturedError);
            dlclose(object);
        }
        return 0;
    },
    nullptr);
} // namespace
