/*
 * Writes entries below a root folder one after another, creating the folders each name needs
 * before its file. A failure stops the run, and files already written stay where they are.
 */
#include "data/extract.h"

#include "platform/file_io.h"

namespace {

// Works on path but names shown in messages, which leaves out the root. An existing folder counts
// as success; anything else under that name is refused.
bool MakeFolder(const std::string& path, const std::string& shown, std::string& error) {
    PathKind kind;
    std::string reason;
    if (!GetPathKind(path, &kind, &reason)) {
        error = "cannot use " + shown + ": " + reason;
        return false;
    }
    if (kind == PathKind::kFolder) return true;
    if (kind == PathKind::kOther) {
        error = "refused " + shown + ": not a folder";
        return false;
    }
    if (!CreateFolder(path, &reason)) {
        error = "cannot create " + shown + ": " + reason;
        return false;
    }
    return true;
}

bool WriteFile(const std::string& root, const ArchiveEntry& entry, std::string& error) {
    // Creates parents before children, one level at a time: "a/b/c.txt" asks for "a" and then
    // "a/b".
    for (size_t slash = entry.name.find('/'); slash != std::string::npos; slash = entry.name.find('/', slash + 1))
        if (!MakeFolder(root + "/" + entry.name.substr(0, slash), entry.name.substr(0, slash), error)) return false;

    std::string reason;
    if (!WriteFileInPlace(root + "/" + entry.name, entry.data.data(), entry.data.size(), &reason)) {
        error = "cannot write " + entry.name + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace

bool ExtractEntries(const std::string& root, const std::vector<ArchiveEntry>& entries, std::string& error) {
    for (const ArchiveEntry& entry : entries) {
        // Checked here as well as in ReadArchive, so the rule holds for entries from any caller.
        if (!IsSafeEntryName(entry.name)) {
            error = "refused unsafe name \"" + entry.name + "\"";
            return false;
        }
        if (!WriteFile(root, entry, error)) return false;
    }
    return true;
}
