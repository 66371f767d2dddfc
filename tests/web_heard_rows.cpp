// The browser's sync case hands over what the page played and when the show
// reported each row; this finds the rows in the sound as the sync benchmark
// does and prints one line:
//
//   web_heard_rows MODULE FOLDER
//   sync_ms median M p99 P max X rows N | unmatched U untimed T jumps J silent_10ms_blocks S
//
// FOLDER holds tap.raw (stereo 16-bit frames at 44,100 Hz, as the page's
// graph carried them after the player's node), tap.txt ("start C": the
// context time of its first frame, then "stamp C P" lines: context time C was
// heard at page time P, in seconds; a row heard between two stamps with a
// stall of the output between them is not timed) and rows.txt ("ORDER ROW
// SECONDS BEFORE", the page's time at which the row was first seen and of
// the look before).
// The exit code is 1 when the files are unreadable or no row was placed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/heard_rows.h"
#include "music/music.h"

namespace {

constexpr int kRate = 44100;
constexpr int kStartOrder = 34;
// Two stamps that differ by more than this in the context's offset from the
// page's clock have a stall of the output between them.
constexpr double kStampsAgree = 0.002;

struct Stamp {
    double context;
    double page;
};

bool ReadTap(const std::string& folder, std::vector<int16_t>* audio, double* start, std::vector<Stamp>* stamps) {
    std::ifstream raw(folder + "/tap.raw", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    if (!raw.is_open() || bytes.size() % 4 != 0) return false;
    audio->resize(bytes.size() / 2);
    for (size_t i = 0; i < audio->size(); ++i)
        (*audio)[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                           static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    std::ifstream text(folder + "/tap.txt");
    std::string word;
    if (!(text >> word >> *start) || word != "start") return false;
    Stamp s;
    while (text >> word >> s.context >> s.page) {
        if (word != "stamp") return false;
        stamps->push_back(s);
    }
    std::stable_sort(stamps->begin(), stamps->end(),
                     [](const Stamp& a, const Stamp& b) { return a.context < b.context; });
    return text.eof() && !stamps->empty();
}

// The page time at which a context instant was heard, from the stamps on
// either side of it. Where the output stalled between the two, the context's
// clock stood still while the page's ran on, and the instant may have been
// heard anywhere in the stall: not known.
double PageTimeOf(const std::vector<Stamp>& stamps, double context) {
    const auto after = std::upper_bound(stamps.begin(), stamps.end(), context,
                                        [](double c, const Stamp& s) { return c < s.context; });
    if (after == stamps.begin() || after == stamps.end()) return std::nan("");
    const Stamp& a = *(after - 1);
    const double before_offset = a.page - a.context, after_offset = after->page - after->context;
    if (std::fabs(after_offset - before_offset) > kStampsAgree) return std::nan("");
    return context + (before_offset + after_offset) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: web_heard_rows MODULE FOLDER\n");
        return 2;
    }
    std::vector<int16_t> audio;
    std::vector<Stamp> stamps;
    std::vector<RowMark> rows;
    double start = 0;
    if (!ReadTap(argv[2], &audio, &start, &stamps) || !ReadRowMarks(std::string(argv[2]) + "/rows.txt", 0, &rows)) {
        std::fprintf(stderr, "web_heard_rows: %s: the tap or the rows are missing or malformed\n", argv[2]);
        return 1;
    }
    const ModuleRender render = RenderModule(argv[1], kStartOrder, static_cast<double>(audio.size() / 2) / kRate);
    if (render.error != 0) {
        std::fprintf(stderr, "web_heard_rows: %s: %s\n", argv[1], MusicErrorText(render.error));
        return 1;
    }
    const HeardRows heard = CompareRows(render, rows, audio, [&](double frame) {
        return PageTimeOf(stamps, start + frame / kRate);
    });
    std::vector<double> magnitude;
    for (double e : heard.errors_ms) magnitude.push_back(std::fabs(e));
    std::printf("sync_ms median %.2f p99 %.2f max %.2f rows %zu | signed_median %+.2f unmatched %d untimed %d jumps %d "
                "silent_10ms_blocks %d\n",
                Percentile(magnitude, 0.5), Percentile(magnitude, 0.99), Percentile(magnitude, 1.0),
                magnitude.size(), Percentile(heard.errors_ms, 0.5), heard.unmatched, heard.untimed, heard.jumps,
                heard.silent_blocks);
    return magnitude.empty() ? 1 : 0;
}
