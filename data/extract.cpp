#include "data/extract.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool MakeFolder(const std::string& path, const std::string& shown, std::string& error) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = "refused " + shown + ": not a folder";
        return false;
    }
    if (errno != ENOENT) {
        error = Reason("cannot use", shown);
        return false;
    }
    if (mkdir(path.c_str(), 0777) != 0) {
        error = Reason("cannot create", shown);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteFile(const std::string& root, const ArchiveEntry& entry, std::string& error) {
    for (size_t slash = entry.name.find('/'); slash != std::string::npos; slash = entry.name.find('/', slash + 1))
        if (!MakeFolder(root + "/" + entry.name.substr(0, slash), entry.name.substr(0, slash), error)) return false;

    const std::string target = root + "/" + entry.name;
    size_t base = target.rfind('/') + 1;
    std::string temp = target.substr(0, base) + "." + target.substr(base) + ".partial-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = Reason("cannot write", entry.name);
        return false;
    }
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || !WriteAll(fd, entry.data)) {
        error = Reason("cannot write", entry.name);
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    if (close(fd) != 0 || rename(temp.c_str(), target.c_str()) != 0) {
        error = Reason("cannot write", entry.name);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool ExtractEntries(const std::string& root, const std::vector<ArchiveEntry>& entries, std::string& error) {
    for (const ArchiveEntry& entry : entries) {
        if (!IsSafeEntryName(entry.name)) {
            error = "refused unsafe name \"" + entry.name + "\"";
            return false;
        }
        if (!WriteFile(root, entry, error)) return false;
    }
    return true;
}
