#pragma once
// The capture's own scratch folder: the data program unpacks the show into
// it and the capture runs inside it, so whatever the show deletes at its end
// and whatever the capture leaves there is confined to it.
#include <string>

class RunFolder {
public:
    RunFolder();
    // Returns to the folder the program started in and removes the run folder.
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Makes the folder, enters it and runs "Tarnwick.dat -o" there like the
    // show does; false with `error` set when the show's files are not all there.
    bool Unpack(std::string* error);
    // A file inside the run folder.
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string start_dir_;
};
