#pragma once
// The capture program's command line.
#include <string>
#include <vector>

#include "harness/show_position.h"

struct CaptureOptions {
    enum class Mode { kHelp, kStill, kSequence, kVideo };
    Mode mode = Mode::kHelp;
    // The stills' positions, rising: one run draws them all.
    std::vector<ShowPosition> at;
    ShowPosition from = kShowStart;
    ShowPosition to = kShowEnd;
    int fps = 60;
    int width = 800;
    int height = 600;
    // Processes sharing a sequence or a video; 0 means one per core.
    int jobs = 0;
    // The PNG (one still), the folder of PNGs (several stills, as ORDER_ROW.png,
    // or a sequence) or the video file.
    std::string output;
};

// Reads the arguments after the program name. False with `error` set to one
// line for the user when they do not make a capture.
bool ParseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options,
                         std::string* error);

extern const char kCaptureUsage[];
