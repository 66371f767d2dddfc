#pragma once
// Writes archive entries below a folder. Each file goes to a temporary name in
// its own folder and is renamed into place once complete, so a failed run
// never leaves a partial file under a real name. Folders on the way must be
// real folders: a symbolic link there would lead outside.
#include <string>
#include <vector>

#include "data/archive.h"

// Stops at the first failure with a one-line reason.
bool ExtractEntries(const std::string& root, const std::vector<ArchiveEntry>& entries, std::string& error);
