/*
 * Compresses whole files into a header followed by one zlib stream, and reads such files back,
 * taking plain files as they are. CompressFile writes the header, which holds the uncompressed
 * size, then deflates the source in pieces into "<destination>.tmp", and renames that file over
 * the destination only when every step succeeded. ReadCompressedFile reads the first chunk through
 * a TFileReader and picks ReadInflated when the chunk starts with the magic, or ReadPlain
 * otherwise. Both fill the output to its exact final size and report progress as the fraction of
 * the file read. InflateBuffer inflates one memory block in a single call.
 */
#include "core/compression/compressedfile.h"

#include "core/stream/filestream.h"
#include "core/system/log.h"
#include "core/system/platform.h"
#include "core/system/string.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
// The size of each source piece CompressFile reads. The output buffer only bounds one deflate
// call: the inner loop calls deflate again whenever it fills the buffer.
constexpr i32 kCompressInput = 1000000;
constexpr i32 kCompressOutput = 2000000;
// Large sequential reads: the page cache reads ahead, and inflate is the slower side.
constexpr i32 kReadChunk = 1 << 20;
// Deflate never packs more than 1,032 bytes into one (RFC 1951 stored-length limits).
constexpr u64 kMaxInflateRatio = 1032;
constexpr i32 kPathRoom = 1024;

// The path as the file system takes it: "\" becomes "/".
void SystemPath(char (&out)[kPathRoom], const char* path)
{
    FormatStringN(out, kPathRoom, "%s", path);
    ToSystemPath(out);
}

// Reads until size bytes arrived or the file ends; -1 on an error.
i32 ReadFully(int fd, u8* buffer, i32 size)
{
    // Interrupted reads are retried, so a count below size means only that the file ended.
    i32 done = 0;
    while (done < size)
    {
        const ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<i32>(got);
    }
    return done;
}

// One read of ReadCompressedFile: the open file, its size and how much of it was read.
struct TFileReader
{
    int fd;
    i32 size;
    // The bytes read so far over all Next calls; ReadInflated compares this with size to know the
    // file was used up.
    i32 done;
    std::atomic<f32>* progress;

    // Reads the next piece of at most room bytes; -1 on an error.
    i32 Next(u8* buffer, i32 room)
    {
        // Never asks past the size taken from fstat, so a file that grows while it is read is read
        // only up to that size.
        const i32 left = size - done;
        const i32 got = ReadFully(fd, buffer, left < room ? left : room);
        if (got > 0)
            done += got;
        // The size check keeps an empty file from dividing by zero; its progress is left as it
        // was.
        if (progress && size > 0)
            *progress = static_cast<f32>(done) / static_cast<f32>(size);
        return got;
    }
};

const char* const kReadError = "ReadCompressedFile(): error: ";

// The first piece, already read to choose the format, is copied in, and the rest is read straight
// into output. An empty file skips the loop and returns DONE with an empty array. A file that ends
// early or fails to read gives SOURCE_FAILED.
u32 ReadPlain(TFileReader& reader, const char* path, const u8* first, i32 firstSize, DArray<u8>& output)
{
    if (!output.TrySetCapacity(reader.size))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "no memory for the %d bytes of '%s'", reader.size,
                    path);
        return COMPRESS_OUT_OF_MEMORY;
    }
    output.SetCount(reader.size);
    if (firstSize > 0)
        std::memcpy(output.GetData(), first, firstSize);
    i32 at = firstSize;
    while (at < reader.size)
    {
        const i32 left = reader.size - at;
        const i32 got = reader.Next(output.GetData() + at, left < kReadChunk ? left : kReadChunk);
        if (got <= 0)
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "unable to read '%s' (%d of %d bytes read)",
                        path, at, reader.size);
            return COMPRESS_SOURCE_FAILED;
        }
        at += got;
    }
    return COMPRESS_DONE;
}

u32 ReadInflated(TFileReader& reader, const char* path, u8* chunk, i32 chunkSize, DArray<u8>& output)
{
    TCompressedHeader header;
    if (chunkSize < static_cast<i32>(sizeof header))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "'%s' is too short for its header (%d bytes)", path,
                    reader.size);
        return COMPRESS_BAD_DATA;
    }
    // Copied out rather than cast, since the chunk's bytes need not be aligned for the header
    // type.
    std::memcpy(&header, chunk, sizeof header);
    // No underflow: chunkSize is at most reader.size and at least the header size. For example,
    // 1,000 compressed bytes may announce at most 1,032,000 bytes; anything larger is refused
    // before any memory is taken.
    const u64 bound = static_cast<u64>(reader.size - sizeof header) * kMaxInflateRatio;
    if (header.size > static_cast<u32>(INT_MAX) || header.size > bound)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "'%s' announces %u bytes from %d compressed bytes",
                    path, header.size, reader.size - static_cast<i32>(sizeof header));
        return COMPRESS_BAD_DATA;
    }
    const i32 size = static_cast<i32>(header.size);
    if (!output.TrySetCapacity(size))
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "no memory for the %d bytes of '%s'", size, path);
        return COMPRESS_OUT_OF_MEMORY;
    }
    output.SetCount(size);

    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "unable to start inflate for '%s'", path);
        return COMPRESS_OUT_OF_MEMORY;
    }
    u8 noRoom;
    // zlib needs a valid output pointer even when avail_out is 0, so an empty file inflates into a
    // one-byte dummy.
    zs.next_out = size > 0 ? output.GetData() : &noRoom;
    zs.avail_out = static_cast<uInt>(size);
    zs.next_in = chunk + sizeof header;
    zs.avail_in = static_cast<uInt>(chunkSize - sizeof header);

    const char* fault = nullptr;
    for (;;)
    {
        if (zs.avail_in == 0)
        {
            // zlib consumed the whole chunk, so the same buffer is refilled in place.
            const i32 got = reader.Next(chunk, kReadChunk);
            if (got < 0)
            {
                fault = "read failed";
                break;
            }
            if (got == 0)
            {
                fault = "the compressed stream is truncated";
                break;
            }
            zs.next_in = chunk;
            zs.avail_in = static_cast<uInt>(got);
        }
        // A full output with input left is reported by the next call (Z_BUF_ERROR or the end).
        const int result = inflate(&zs, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
        {
            // Success requires the stream to end exactly at the end of the file and to produce
            // exactly the announced size.
            if (zs.avail_in != 0 || reader.done != reader.size)
                fault = "bytes follow the end of the compressed stream";
            else if (zs.total_out != header.size)
                fault = "the stream inflates to fewer bytes than its header announces";
            break;
        }
        // A Z_BUF_ERROR with room left only means more input is needed, and the loop goes on to
        // refill. With the output full, the stream wants more room than the header allowed.
        if (result == Z_BUF_ERROR && zs.avail_out == 0)
        {
            fault = "the stream inflates to more bytes than its header announces";
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
        {
            fault = zs.msg ? zs.msg : "inflate failed";
            break;
        }
    }
    inflateEnd(&zs);
    if (!fault)
        return COMPRESS_DONE;
    TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "'%s': %s", path, fault);
    return COMPRESS_BAD_DATA;
}
} // namespace

// Any failure after both files opened returns COMPRESS_BAD_DATA, write and rename failures
// included. The old destination stays untouched until the final rename.
u32 CompressFile(const char* sourcePath, const char* destinationPath)
{
    const char* errorPrefix = "CompressFile(): error: ";
    TFileStream source;
    if (source.Open(TName(sourcePath, true), STREAM_READ) != 1)
        return COMPRESS_SOURCE_FAILED;
    const i32 size = source.GetSize();

    char temporary[kPathRoom];
    FormatStringN(temporary, kPathRoom, "%s.tmp", destinationPath);
    TFileStream destination;
    if (destination.Open(TName(temporary, true), STREAM_WRITE | STREAM_NEW) != 1)
        return COMPRESS_DESTINATION_FAILED;
    // Unbuffered: a failed write shows in Write's count, not in a close nobody checks.
    destination.SetBuffer(0, nullptr);

    DArray<u8> input;
    DArray<u8> output;
    input.SetCapacity(kCompressInput);
    output.SetCapacity(kCompressOutput);

    // The second field is the uncompressed size that ReadInflated later checks against total_out.
    const TCompressedHeader header = {COMPRESSED_MAGIC, static_cast<u32>(size), 1, {0, 0, 0}, 0};
    bool failed = destination.Write(&header, sizeof header) != static_cast<i32>(sizeof header);

    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (!failed && deflateInit(&zs, 9) != Z_OK)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, errorPrefix, "unable to start deflate");
        failed = true;
    }
    else if (!failed)
    {
        // A do-while loop, so an empty source still makes one Z_FINISH call and writes a complete
        // empty stream. The read of 0 bytes returns 0, which matches the piece.
        i32 remaining = size;
        int result = Z_OK;
        do
        {
            const i32 piece = remaining < kCompressInput ? remaining : kCompressInput;
            if (source.Read(input.GetData(), piece) != piece)
            {
                failed = true;
                break;
            }
            remaining -= piece;
            const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
            zs.next_in = input.GetData();
            zs.avail_in = static_cast<uInt>(piece);
            // Repeats while deflate filled the whole output buffer, since it may hold more output;
            // Z_FINISH keeps going until everything is flushed.
            do
            {
                zs.next_out = output.GetData();
                zs.avail_out = kCompressOutput;
                result = deflate(&zs, flush);
                const i32 produced = kCompressOutput - static_cast<i32>(zs.avail_out);
                if (result == Z_STREAM_ERROR || destination.Write(output.GetData(), produced) != produced)
                {
                    failed = true;
                    break;
                }
            } while (zs.avail_out == 0);
        } while (!failed && remaining > 0);
        // Only Z_STREAM_END from the last deflate call shows that the stream's end was written.
        if (!failed && result != Z_STREAM_END)
        {
            TLog::Print(g_pSystemLog, LOG_ERROR, errorPrefix, "deflate did not finish (%d)", result);
            failed = true;
        }
        deflateEnd(&zs);
    }
    // Both files are closed before the rename, so the temporary file is complete when it takes the
    // destination's name.
    source.Close();
    destination.Close();

    char from[kPathRoom];
    char to[kPathRoom];
    SystemPath(from, temporary);
    SystemPath(to, destinationPath);
    if (!failed && std::rename(from, to) != 0)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, errorPrefix, "unable to replace '%s': %s", destinationPath,
                    std::strerror(errno));
        failed = true;
    }
    if (!failed)
        return COMPRESS_DONE;
    TLog::Print(g_pSystemLog, LOG_ERROR, errorPrefix, "'%s' was not compressed into '%s'", sourcePath,
                destinationPath);
    // Removes the temporary file after any failure, including a failed rename.
    unlink(from);
    return COMPRESS_BAD_DATA;
}

// The output is freed on entry and again on any failure, so callers see data only with
// COMPRESS_DONE.
u32 ReadCompressedFile(const char* path, DArray<u8>& output, std::atomic<f32>* progress)
{
    output.Free();
    char systemPath[kPathRoom];
    SystemPath(systemPath, path);
    const int fd = open(systemPath, O_RDONLY | O_CLOEXEC);
    struct stat info;
    // Sizes are i32 throughout, so a file larger than INT_MAX is refused and reported as EFBIG.
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size > INT_MAX)
    {
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "unable to open '%s': %s", path,
                    std::strerror(fd < 0 ? errno : EFBIG));
        if (fd >= 0)
            close(fd);
        return COMPRESS_SOURCE_FAILED;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    TFileReader reader = {fd, static_cast<i32>(info.st_size), 0, progress};

    DArray<u8> chunk;
    chunk.SetCapacity(kReadChunk);
    u32 result = COMPRESS_SOURCE_FAILED;
    const i32 first = reader.Next(chunk.GetData(), kReadChunk);
    if (first < 0)
        TLog::Print(g_pSystemLog, LOG_ERROR, kReadError, "unable to read '%s': %s", path,
                    std::strerror(errno));
    else if (first >= 4 && std::memcmp(chunk.GetData(), &COMPRESSED_MAGIC, 4) == 0)
        result = ReadInflated(reader, path, chunk.GetData(), first, output);
    else
        result = ReadPlain(reader, path, chunk.GetData(), first, output);
    close(fd);
    if (result != COMPRESS_DONE)
        output.Free();
    return result;
}

// Inflates in a single Z_FINISH call. *destinationSize holds the capacity on entry and the bytes
// produced on return. The zlib code is returned as is: Z_STREAM_END when the whole stream fit,
// Z_BUF_ERROR when the destination was too small.
i32 InflateBuffer(const void* source, u32 sourceSize, void* destination, u32* destinationSize)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    int result = inflateInit(&zs);
    if (result != Z_OK)
        return result;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    zs.avail_in = sourceSize;
    zs.next_out = static_cast<Bytef*>(destination);
    zs.avail_out = *destinationSize;
    result = inflate(&zs, Z_FINISH);
    *destinationSize = static_cast<u32>(zs.total_out);
    inflateEnd(&zs);
    return result;
}
