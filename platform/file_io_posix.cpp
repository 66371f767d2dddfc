/*
 * Reads whole files, checks paths and replaces files by rename, using POSIX calls. Reads answer
 * with a ReadFailure alone; the other operations return false through Fail, which turns errno into
 * words and so must run before cleanup calls that could overwrite it.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
bool Fail(std::string* reason) {
    *reason = std::strerror(errno);
    return false;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, so one is supplied for Fail to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

ReadFailure ReadWholeFile(const char* path, std::vector<uint8_t>* bytes, size_t max_bytes) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadFailure::kNotFound : ReadFailure::kOther;
    ReadFailure result = ReadFailure::kNone;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = ReadFailure::kOther;
    } else if (static_cast<uint64_t>(info.st_size) > max_bytes) {
        result = ReadFailure::kOutOfMemory;
    } else {
        try {
            bytes->resize(static_cast<size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            result = ReadFailure::kOutOfMemory;
        }
        size_t done = 0;
        while (result == ReadFailure::kNone && done < bytes->size()) {
            ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR) continue;
            // Zero here means the file shrank after fstat; failing keeps a zero-filled tail from
            // passing as content.
            if (got <= 0) result = ReadFailure::kOther;
            else done += static_cast<size_t>(got);
        }
    }
    close(fd);
    return result;
}

bool GetPathKind(const std::string& path, PathKind* kind, std::string* reason) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        *kind = S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kOther;
        return true;
    }
    if (errno != ENOENT) return Fail(reason);
    *kind = PathKind::kMissing;
    return true;
}

bool CreateFolder(const std::string& path, std::string* reason) {
    return mkdir(path.c_str(), 0777) == 0 || Fail(reason);
}

bool WriteFileInPlace(const std::string& path, const uint8_t* data, size_t size, std::string* reason) {
    // With the signal ignored, write returns EFBIG instead; the setting stays for the whole
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Without a slash, rfind gives npos and adding 1 wraps to 0. The path "a/b.xm" gets a
    // temporary name starting "a/.b.xm.partial-".
    const size_t base = path.rfind('/') + 1;
    std::string temp = path.substr(0, base) + "." + path.substr(base) + ".partial-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return Fail(reason);
    // The mask can only be read by setting it, hence the second call. mkstemp creates the file as
    // 0600; a mask of 022 makes it 0644 below.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || !WriteAll(fd, data, size)) {
        Fail(reason);
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    // close can report a delayed write error, so the rename waits for its success.
    if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        Fail(reason);
        unlink(temp.c_str());
        return false;
    }
    return true;
}
