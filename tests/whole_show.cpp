/*
 * Locates the data program through the link to the test's own executable, so the folder a test
 * starts in does not matter, and reports unpacking or start-up failures as false.
 */
#include "whole_show.h"

#include <cstdio>
#include <string>

#include "demo/demo.h"
#include "demo_support.h"
#include "diag/display.h"
#include "harness/run_folder.h"
#include "harness/temp_dir.h"

std::filesystem::path DataProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Tarnwick.dat";
}

bool Unpack(const std::filesystem::path& dir) {
    ScopedCwd cwd(dir);
    std::string error;
    const bool unpacked = UnpackShowData(&error);
    if (!unpacked) std::fprintf(stderr, "%s\n", error.c_str());
    return unpacked;
}

bool StartShow() {
    SetShowView(800, 600);
    return InitDemo();
}
