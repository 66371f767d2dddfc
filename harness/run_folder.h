#pragma once
// The show's data files unpacked by the data program, as the shell unpacks
// them, for the capture, the benchmarks and the tests that play the show.
#include <optional>
#include <string>

#include "harness/temp_dir.h"

// Runs "Tarnwick.dat -o" in the current folder, found beside the running
// program as the shell finds it, and waits for it; false with `error` set when
// the show's files are not all there afterwards.
bool UnpackShowData(std::string* error);

// A scratch folder that the program works inside while the object lives, so
// that whatever the show deletes at its end and whatever the program leaves
// there is confined to it.
class RunFolder {
public:
    // Makes the folder, enters it and unpacks the show's files into it.
    bool Unpack(std::string* error);
    // A file inside the run folder.
    std::string File(const char* name) const { return (dir_->path() / name).string(); }

private:
    // Declared in this order so that the program leaves the folder before it goes.
    std::optional<TempDir> dir_;
    std::optional<ScopedCwd> cwd_;
};
