#pragma once
// The whole show on the real data files, for the tests that play it through:
// the data program built beside the test unpacks them, and the show starts as
// the shell starts it in a framed window.
#include <filesystem>

std::filesystem::path DataProgram();
// Runs the data program in `dir` as the shell does; true when it left every
// file the show loads.
bool Unpack(const std::filesystem::path& dir);
// Sets the show's view in the current GL context, then starts the
// show in an 800 x 600 window of 16 bits; true when the show can run.
bool StartShow();
