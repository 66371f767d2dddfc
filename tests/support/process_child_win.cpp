// A child for the process tests on Windows: after a pause, writes how many
// arguments it got, the first two, and the folder it runs in (UTF-8) to
// done.txt.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream("done.txt") << argc - 1 << " " << (argc > 1 ? argv[1] : "") << "|" << (argc > 2 ? argv[2] : "")
                              << "|" << std::filesystem::current_path().u8string() << "\n";
}
