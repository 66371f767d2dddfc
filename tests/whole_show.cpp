#include "whole_show.h"

#include <sys/wait.h>
#include <unistd.h>

#include "demo/demo.h"
#include "demo_support.h"
#include "diag/display.h"

std::filesystem::path DataProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Tarnwick.dat";
}

bool Unpack(const std::filesystem::path& dir) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) == 0) execl(DataProgram().c_str(), "Tarnwick.dat", "-o", nullptr);
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool StartShow() {
    SetShowView(800, 600);
    return InitDemo();
}
