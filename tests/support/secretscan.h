#pragma once
// Whether the process's writable memory holds a password (narrow or wide). A password a test
// passes as a literal (read-only data) is found only where the code under test copied it.
//
// Under AddressSanitizer only the process's own memory is read: never the sanitizer's shadow, its
// runtime's data or the memory it maps for itself. Of the anonymous mappings (where its allocator
// keeps the program's blocks beside its own bookkeeping) a page is read when its shadow marks it
// (redzones, freed blocks) or, unmarked, when the sanitizer knows it as part of a heap block, a
// global or a thread's stack: blocks freed and held in quarantine are read as they were left, so a
// copy freed unwiped is a copy held. The bytes are read by code the sanitizer does not check.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SECRET_SCAN_UNCHECKED __attribute__((no_sanitize_address))
#else
#define SECRET_SCAN_UNCHECKED
#endif

namespace secretscan
{
struct TRange
{
    unsigned long begin;
    unsigned long end;
};

inline void AddRange(std::vector<TRange>& ranges, unsigned long begin, unsigned long end)
{
    if (begin >= end)
        return;
    if (!ranges.empty() && ranges.back().end == begin)
        ranges.back().end = end;
    else
        ranges.push_back({begin, end});
}

#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long kPage = 4096;

struct TShadow
{
    size_t scale = 0;
    size_t offset = 0;

    TShadow() { __asan_get_shadow_mapping(&scale, &offset); }
    // The shadow of the whole address space, the gap in it included.
    unsigned long Begin() const { return offset; }
    unsigned long End() const { return offset + ((0xFFFFFFFFul >> scale) + 1); }
    SECRET_SCAN_UNCHECKED bool Marked(unsigned long page) const
    {
        const unsigned char* shadow = reinterpret_cast<const unsigned char*>((page >> scale) + offset);
        for (unsigned long i = 0; i < (kPage >> scale); ++i)
            if (shadow[i])
                return true;
        return false;
    }
};

// The program's pages of an anonymous range. A run of unmarked pages lies inside one heap block
// or global (each block starts with a marked redzone), one thread's stack, or the sanitizer's
// own memory: the sanitizer is asked about its first page only.
inline void AddAnonymous(std::vector<TRange>& ranges, const TShadow& shadow, unsigned long from, unsigned long to)
{
    for (unsigned long page = from; page < to;)
    {
        if (shadow.Marked(page))
        {
            AddRange(ranges, page, page + kPage);
            page += kPage;
            continue;
        }
        unsigned long run = page + kPage;
        while (run < to && !shadow.Marked(run))
            run += kPage;
        char name[8];
        void* region = nullptr;
        size_t size = 0;
        const char* kind = __asan_locate_address(reinterpret_cast<void*>(page), name, sizeof name, &region, &size);
        if (std::strcmp(kind, "stack") == 0)
            page = run;
        else if (std::strcmp(kind, "heap") == 0 || std::strcmp(kind, "global") == 0)
            // What follows the block in the run is asked about again.
            run = std::clamp((reinterpret_cast<unsigned long>(region) + size + kPage - 1) & ~(kPage - 1), page + kPage, run);
        else
        {
            page = run;
            continue;
        }
        AddRange(ranges, page, run);
        page = run;
    }
}
#endif

// The writable memory of the process, as ranges to scan.
inline std::vector<TRange> WritableRanges()
{
    std::vector<TRange> ranges;
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return ranges;
#if defined(__SANITIZE_ADDRESS__)
    const TShadow shadow;
    bool runtimeBefore = false;
#endif
    char line[512];
    while (std::fgets(line, sizeof line, maps))
    {
        unsigned long start = 0, end = 0;
        char access[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, access, &pathAt) < 3)
            continue;
#if defined(__SANITIZE_ADDRESS__)
        const char* path = line + pathAt;
        const bool anonymous = pathAt == 0 || *path == '\n' || *path == 0;
        // The runtime's own image, and the memory that goes on from its last mapping (its bss).
        const bool runtime = std::strstr(path, "libasan") != nullptr;
        const bool runtimeData = runtime || (anonymous && runtimeBefore);
        runtimeBefore = runtime;
        if (access[0] != 'r' || access[1] != 'w' || runtimeData)
            continue;
        for (const auto& [from, to] : {std::pair{start, std::min(end, shadow.Begin())},
                                       std::pair{std::max(start, shadow.End()), end}})
            if (!anonymous)
                AddRange(ranges, from, to);
            else if (from < to)
                AddAnonymous(ranges, shadow, from, to);
#else
        if (access[0] == 'r' && access[1] == 'w')
            AddRange(ranges, start, end);
#endif
    }
    std::fclose(maps);
    return ranges;
}

SECRET_SCAN_UNCHECKED inline bool Matches(const unsigned char* at, const unsigned char* pattern, size_t size)
{
    size_t i = 1;
    while (i < size && at[i] == pattern[i])
        ++i;
    return i == size;
}

// Whether the narrow text or the wide one (not at `self`, the scan's own copy) lies in a range.
SECRET_SCAN_UNCHECKED inline bool Held(const std::vector<TRange>& ranges, const char* narrow, size_t narrowSize,
                                       const char16_t* wide, size_t wideSize)
{
    const unsigned char* n = reinterpret_cast<const unsigned char*>(narrow);
    const unsigned char* w = reinterpret_cast<const unsigned char*>(wide);
    for (const TRange& range : ranges)
    {
        const unsigned char* end = reinterpret_cast<const unsigned char*>(range.end);
        for (const unsigned char* at = reinterpret_cast<const unsigned char*>(range.begin); at < end; ++at)
        {
            if (*at != n[0] && *at != w[0])
                continue;
            const size_t left = static_cast<size_t>(end - at);
            if ((*at == n[0] && left >= narrowSize && Matches(at, n, narrowSize)) ||
                (*at == w[0] && left >= wideSize && at != w && Matches(at, w, wideSize)))
                return true;
        }
    }
    return false;
}
} // namespace secretscan

// Whether the code under test holds an ASCII password: as typed (UTF-8) or widened (UTF-16),
// whole or from its ninth byte on. Freeing a block, the allocator writes its own words over its
// first 8 bytes, which hides the rest of a copy left unwiped there from a whole-text scan: give
// passwords of 16 characters or more, so that what follows those bytes is theirs alone. (A whole
// copy holds its part from the ninth byte on: that part alone is looked for.)
inline bool SecretHeld(const char* password)
{
    constexpr size_t kHidden = 8;
    const size_t length = std::strlen(password);
    const size_t skipped = length > kHidden ? kHidden : 0;
    // The wide pattern is the scan's own copy: skipped where it lies, wiped when done.
    char16_t wide[128] = {};
    const size_t count = std::min<size_t>(length - skipped / sizeof(char16_t), 127);
    for (size_t i = 0; i < count; ++i)
        wide[i] = static_cast<unsigned char>(password[skipped / sizeof(char16_t) + i]);
    const bool held = secretscan::Held(secretscan::WritableRanges(), password + skipped, length - skipped, wide,
                                       count * sizeof(char16_t));
    volatile char16_t* bytes = wide;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = 0;
    return held;
}
