/*
 * Makes a scratch folder, enters it and has the data program fill it, in that order, because the
 * program unpacks into the current folder. Each step that fails ends the work with a message in
 * `error`.
 */
#include "harness/run_folder.h"

#include <exception>
#include <filesystem>
#include <iterator>
#include <vector>

#include "demo/data_files.h"
#include "platform/process.h"

bool UnpackShowData(std::string* error) {
    // Success is judged by the files found afterwards, not by anything this call reports.
    RunAndWait("Tarnwick.dat -o");
    std::vector<const char*> needed = {"tarnwick.xm", kModelPath, kFontPath};
    needed.insert(needed.end(), std::begin(kScenePaths), std::end(kScenePaths));
    needed.insert(needed.end(), std::begin(kPicturePaths), std::end(kPicturePaths));
    std::error_code failed;
    for (const char* file : needed) {
        // The error_code form returns false rather than throwing when a file cannot be examined.
        if (!std::filesystem::is_regular_file(file, failed)) {
            *error = std::string("the data program left no ") + file + " (is Tarnwick.dat beside the running program?)";
            return false;
        }
    }
    return true;
}

bool RunFolder::Unpack(std::string* error) {
    try {
        // If a later step fails, the folder stays until this object is destroyed.
        dir_.emplace();
    } catch (const std::exception&) {
        std::error_code ignored;
        *error = "cannot make a run folder under " + std::filesystem::temp_directory_path(ignored).string();
        return false;
    }
    try {
        cwd_.emplace(dir_->path());
    } catch (const std::exception&) {
        *error = "cannot enter the run folder " + dir_->path().string();
        return false;
    }
    return UnpackShowData(error);
}
