#pragma once
// Whole files and folders for the data program and the loaders of the music,
// pictures and models. Failures come back with the system's reason in words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ReadFailure { kNone, kNotFound, kOutOfMemory, kOther };
// The whole of a regular file. One longer than `max_bytes` is refused as
// kOutOfMemory before anything is read.
ReadFailure ReadWholeFile(const char* path, std::vector<uint8_t>* bytes, size_t max_bytes = SIZE_MAX);

enum class PathKind { kMissing, kFolder, kOther };
// What stands at `path`, without following a link there; false when that
// cannot be told.
bool GetPathKind(const std::string& path, PathKind* kind, std::string* reason);
bool CreateFolder(const std::string& path, std::string* reason);
// Writes to a temporary name in the target's folder and renames it into place
// once complete, so a failure never leaves a partial file under the real name.
// A write past a file size limit fails instead of ending the process.
bool WriteFileInPlace(const std::string& path, const uint8_t* data, size_t size, std::string* reason);
