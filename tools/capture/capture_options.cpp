/*
 * Turns the capture tool's arguments into one checked set of options, or into a single message
 * that says what is wrong. Small parsers read numbers, pairs and positions strictly, with no
 * signs, spaces or trailing text, and add the option's name to their messages. The main loop fills
 * a local copy and notes which kinds of option it met; the rules about combinations are applied
 * after it, so most clashes are found whatever the order of the arguments. The caller's options
 * change only on success.
 */
#include "tools/capture/capture_options.h"

const char kCaptureUsage[] =
    "usage: tarnwick-capture --at ORDER:ROW -o FILE.png [--fps N] [--size WxH]\n"
    "       tarnwick-capture --at ORDER:ROW,ORDER:ROW... -o FOLDER [--fps N] [--size WxH] [--jobs N]\n"
    "       tarnwick-capture [--from ORDER:ROW] [--to ORDER:ROW] -o FOLDER [--fps N] [--size WxH] [--jobs N]\n"
    "       tarnwick-capture [--from ORDER:ROW] [--to ORDER:ROW] --video FILE [--fps N] [--size WxH] [--jobs N]\n"
    "Runs the show from 34:0 at a fixed frame step (60 per second by default) and writes\n"
    "the frame at --at (several, rising, as FOLDER/ORDER_ROW.png, each as it would be\n"
    "alone), the frames from --from up to --to (default 34:0 to 89:0, the end)\n"
    "as FOLDER/frame_000000.png and on, or a video with the module's audio through ffmpeg.\n"
    "--size keeps the show's 4:3 picture, centred, in a frame of another size.\n"
    "--jobs shares a sequence, a video or several stills among N processes (default one\n"
    "per core); the result is the same for any N.\n";

namespace {

constexpr int kMaxFps = 1000;
constexpr int kMaxJobs = 64;
constexpr int kMaxSide = 8192;
// The star capture reads the lower-left 128 x 96 pixels of the frame.
constexpr int kMinWidth = 128;
constexpr int kMinHeight = 96;

// Reads decimal digits from *at and leaves *at on the first character that is not one, so the
// caller decides what may follow. Fails when there is no digit. Leading zeros are accepted.
bool ParseNumber(const std::string& text, size_t* at, long limit, long* value) {
    size_t start = *at;
    long v = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
        v = v * 10 + (text[*at] - '0');
        // Tested after each digit, so a long run of digits cannot overflow: with a limit of 8192,
        // "90000" is refused at 9000, before its last digit is read.
        if (v > limit) return false;
        ++*at;
    }
    *value = v;
    return *at > start;
}

// "A<sep>B" with decimal A and B, each at most `limit`.
bool ParsePair(const std::string& text, char separator, long limit, long* first, long* second) {
    size_t at = 0;
    if (!ParseNumber(text, &at, limit, first)) return false;
    if (at >= text.size() || text[at] != separator) return false;
    ++at;
    if (!ParseNumber(text, &at, limit, second)) return false;
    // "640x480" ends at index 7, its size, and passes; "640x480x" stops at the same place with
    // text left over and fails.
    return at == text.size();
}

bool ParseCount(const std::string& name, const std::string& text, long limit, int* count,
                std::string* error) {
    size_t at = 0;
    long value = 0;
    // Text such as "1.5" stops at the point, short of the end, and is refused like 0 or an empty
    // value.
    if (!ParseNumber(text, &at, limit, &value) || at != text.size() || value < 1) {
        *error = name + " wants a whole number from 1 to " + std::to_string(limit) + ", not \"" + text + "\"";
        return false;
    }
    *count = static_cast<int>(value);
    return true;
}

bool ParsePosition(const std::string& name, const std::string& text, ShowPosition* position,
                   std::string* error) {
    if (!ParseShowPosition(text, position)) {
        *error = name + " wants ORDER:ROW (like 50:64), not \"" + text + "\"";
        return false;
    }
    // Both ends are allowed, because --to may name 89:0 itself; ParseStills refuses that position
    // on its own.
    if (*position < kShowStart || kShowEnd < *position) {
        *error = name + " " + text + " is outside the show, which runs from 34:0 to 89:0";
        return false;
    }
    return true;
}

// "ORDER:ROW,ORDER:ROW...", rising, each inside the show and before its end.
bool ParseStills(const std::string& text, std::vector<ShowPosition>* stills, std::string* error) {
    // A second --at therefore replaces the first one's list and does not add to it.
    stills->clear();
    // For "40:0,50:64" the first turn takes "40:0" up to the comma at 4, and the second starts at
    // 5, finds no comma and returns.
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        const std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        ShowPosition at;
        if (!ParsePosition("--at", one, &at, error)) return false;
        // Positions past the end are already refused above, so only 89:0 itself can fail here.
        if (!(at < kShowEnd)) {
            *error = "--at 89:0 is the show's end, where nothing is drawn";
            return false;
        }
        // Equal positions are refused too, so no two stills share an ORDER_ROW.png name.
        if (!stills->empty() && !(stills->back() < at)) {
            *error = "--at wants its positions rising, not \"" + text + "\"";
            return false;
        }
        stills->push_back(at);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

bool ParseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options,
                         std::string* error) {
    // Work goes into this copy, so a failure at any argument leaves the caller's options as they
    // were.
    CaptureOptions o;
    bool has_at = false, has_range = false, has_output = false, has_video = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Help wins at once: what was read before it is dropped and what follows is not looked at.
        if (name == "-h" || name == "--help") {
            *options = CaptureOptions{};
            return true;
        }
        // Every option here takes a value. The name is checked before the value is asked for, so a
        // misspelt last argument is reported as unknown and not as lacking a value.
        const bool takes_value = name == "--at" || name == "--from" || name == "--to" ||
                                 name == "--fps" || name == "--size" || name == "-o" ||
                                 name == "--video" || name == "--jobs";
        if (!takes_value) {
            *error = "unknown option \"" + name + "\"";
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = name + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like, so "-o --fps" writes to a file named
        // "--fps".
        const std::string& value = args[++i];
        if (name == "--at") {
            if (!ParseStills(value, &o.at, error)) return false;
            has_at = true;
        } else if (name == "--from" || name == "--to") {
            if (!ParsePosition(name, value, name == "--from" ? &o.from : &o.to, error)) return false;
            has_range = true;
        } else if (name == "--fps") {
            if (!ParseCount(name, value, kMaxFps, &o.fps, error)) return false;
        } else if (name == "--jobs") {
            if (!ParseCount(name, value, kMaxJobs, &o.jobs, error)) return false;
        } else if (name == "--size") {
            long w = 0, h = 0;
            // ParsePair sets only the upper limit; the lower ones are tested here. The message
            // spells the limits out, so it has to change with the constants.
            if (!ParsePair(value, 'x', kMaxSide, &w, &h) || w < kMinWidth || h < kMinHeight) {
                *error = "--size wants WxH from 128x96 to 8192x8192, not \"" + value + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            if (value.empty()) {
                *error = name + " needs a file name";
                return false;
            }
            if (name == "--video") has_video = true;
            else has_output = true;
            // Both options fill the same `output`, so the second would silently replace the first.
            // A repeated -o is allowed, and the last one counts.
            if (has_video && has_output) {
                *error = "give either -o or --video, not both";
                return false;
            }
            o.output = value;
        }
    }
    if (has_at && has_range) {
        *error = "--at takes one frame; --from and --to take a sequence: not both";
        return false;
    }
    if (has_at && has_video) {
        *error = "--at writes PNGs with -o, not a video";
        return false;
    }
    if (!has_output && !has_video) {
        *error = "nothing to write: give -o FILE.png (or FOLDER) with --at, -o FOLDER or --video FILE";
        return false;
    }
    // Equal ends are refused as well, since --to is not itself drawn and the sequence would be
    // empty. With --at the range is not used, so it is not checked.
    if (!has_at && !(o.from < o.to)) {
        *error = "--from must come before --to";
        return false;
    }
    // The checks above leave at most one of --at and --video, so the order of these tests decides
    // nothing; with neither, -o names a folder for a sequence.
    o.mode = has_at ? CaptureOptions::Mode::kStill
                    : has_video ? CaptureOptions::Mode::kVideo : CaptureOptions::Mode::kSequence;
    *options = o;
    return true;
}
