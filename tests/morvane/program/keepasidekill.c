/* Preloaded into a run of the game: the process is killed right after a file is kept aside (the
 * link or rename that gives it its ".unreadable." name), as a crash or a power cut there would
 * end it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static void KillAfterKeepingAside(const char* name)
{
    if (strstr(name, ".unreadable."))
        kill(getpid(), SIGKILL);
}

int rename(const char* from, const char* to)
{
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const int result = real(from, to);
    KillAfterKeepingAside(to);
    return result;
}

int link(const char* from, const char* to)
{
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    const int result = real(from, to);
    KillAfterKeepingAside(to);
    return result;
}
