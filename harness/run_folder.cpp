#include "harness/run_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "demo/data_files.h"
#include "platform/process.h"

RunFolder::RunFolder() = default;

RunFolder::~RunFolder() {
    if (path_.empty()) return;
    if (!start_dir_.empty() && chdir(start_dir_.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool RunFolder::Unpack(std::string* error) {
    std::error_code failed;
    start_dir_ = std::filesystem::current_path(failed).string();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnwick-capture-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (failed || mkdtemp(name.data()) == nullptr) {
        *error = "cannot make a run folder under " + pattern.substr(0, pattern.rfind('/'));
        return false;
    }
    path_ = name.data();
    if (chdir(path_.c_str()) != 0) {
        *error = "cannot enter the run folder " + path_;
        return false;
    }

    RunAndWait("Tarnwick.dat -o");

    std::vector<const char*> needed = {"tarnwick.xm", kModelPath, kFontPath};
    needed.insert(needed.end(), std::begin(kScenePaths), std::end(kScenePaths));
    needed.insert(needed.end(), std::begin(kPicturePaths), std::end(kPicturePaths));
    for (const char* file : needed) {
        if (!std::filesystem::is_regular_file(file, failed)) {
            *error = std::string("the data program left no ") + file +
                     " (is Tarnwick.dat beside tarnwick-capture?)";
            return false;
        }
    }
    return true;
}
