/*
 * Deletes a file whose name is matched without regard to case: the folder is listed, each entry
 * compared, and the matches unlinked.
 */
#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

bool DeleteFileA(const char* path) {
    if (!path || !*path) return false;
    const std::string full(path);
    const auto slash = full.find_last_of('/');
    // A slash at index 0 is kept, so "/a.txt" searches "/" and not an empty folder name.
    const std::string folder = slash == std::string::npos ? "." : full.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    if (name.empty()) return false;

    // Every spelling of the name goes: the original file system held only one.
    std::vector<std::string> matches;
    // Matches are gathered first, so the folder does not change while readdir walks it.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (strcasecmp(entry->d_name, name.c_str()) == 0) matches.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    bool deleted = false;
    for (const auto& match : matches) {
        struct stat info;
        // lstat looks at a link itself, so a link to a folder is unlinked, not skipped as a
        // folder.
        if (lstat(match.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        if (unlink(match.c_str()) == 0) deleted = true;
    }
    return deleted;
}
