#include "harness/heard_rows.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "music/lockstep_music.h"
#include "music/music.h"

namespace {

constexpr int kRate = 44100;
// The render's window matched around a row start, and how far from the last
// row's place in the recording it is looked for first.
constexpr int kWindowBefore = 256;
constexpr int kWindowAfter = 768;
constexpr int kSearch = kRate / 50;
constexpr int kBlock = kRate / 100;
// A row seen later than this after the watcher's previous look is not timed:
// the watcher, not the player, was late.
constexpr double kPromptSeconds = 0.002;

// Left plus right, as one signal.
std::vector<float> Mono(const std::vector<int16_t>& stereo) {
    std::vector<float> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<float>(stereo[2 * i]) + static_cast<float>(stereo[2 * i + 1]);
    return mono;
}

// Normalised cross-correlation of `window` with `signal` from `at`; -1 where it does not fit.
double Match(const std::vector<float>& window, double window_energy, const std::vector<float>& signal, int64_t at) {
    if (at < 0 || at + static_cast<int64_t>(window.size()) > static_cast<int64_t>(signal.size())) return -1;
    double dot = 0, energy = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        double v = signal[static_cast<size_t>(at) + i];
        dot += window[i] * v;
        energy += v * v;
    }
    return energy > 0 ? dot / std::sqrt(window_energy * energy) : -1;
}

bool Prompt(const RowMark& mark) { return mark.seconds - mark.before <= kPromptSeconds; }

int64_t FirstSound(const std::vector<float>& v) {
    return std::find_if(v.begin(), v.end(), [](float x) { return x != 0; }) - v.begin();
}

}  // namespace

bool ReadRowMarks(const std::string& path, double shift, std::vector<RowMark>* rows) {
    std::ifstream text(path);
    RowMark mark{};
    while (text >> mark.order >> mark.row >> mark.seconds >> mark.before) {
        mark.seconds -= shift;
        mark.before -= shift;
        rows->push_back(mark);
    }
    return text.eof() && !rows->empty();
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ModuleRender RenderModule(const char* path, int order, double seconds) {
    ModuleRender render;
    LockstepMusic offline(path, order);
    render.error = offline.Error();
    if (render.error != 0) return render;
    // Steps of half a sub-block land on every row start the log notes.
    const int64_t limit = static_cast<int64_t>(seconds * kRate);
    for (int64_t frame = 16; frame < limit && !offline.Ended(); frame += 16) {
        offline.AdvanceTo(frame, &render.audio);
        if (render.rows.empty() || render.rows.back().row != offline.Row() || render.rows.back().order != offline.Order())
            render.rows.push_back({offline.Order(), offline.Row(), frame, 0, 0});
    }
    return render;
}

std::vector<RowMark> WatchRows(double seconds) {
    std::vector<RowMark> seen;
    const double start = SteadySeconds();
    double before = start;
    for (double now = start; now - start < seconds; now = SteadySeconds()) {
        int order = MusicOrder(), row = MusicRow();
        const double after = SteadySeconds();
        if (seen.empty() || seen.back().row != row || seen.back().order != order)
            seen.push_back({order, row, 0, after, before});
        before = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return seen;
}

HeardRows CompareRows(const ModuleRender& render, const std::vector<RowMark>& reported,
                      const std::vector<int16_t>& recording, const std::function<double(double)>& time_of) {
    HeardRows result;
    const std::vector<float> song = Mono(render.audio), heard = Mono(recording);
    int64_t lag = FirstSound(heard) - FirstSound(song);
    std::vector<std::pair<int64_t, int64_t>> lags;  // the lag from a render frame on

    // Rows in the order both saw them; the first is reported at the start, before a sound.
    size_t r = 1;
    for (size_t k = 1; k < render.rows.size(); ++k) {
        const RowMark& row = render.rows[k];
        size_t seen = r;
        while (seen < reported.size() && (reported[seen].order != row.order || reported[seen].row != row.row)) ++seen;
        if (seen == reported.size()) {
            // A row the player skipped, unless the watcher was away when it played.
            result.untimed += r + 1 < reported.size() && !Prompt(reported[r + 1]);
            continue;
        }
        r = seen;
        const int64_t from = row.frame - kWindowBefore;
        if (from < 0 || row.frame + kWindowAfter > static_cast<int64_t>(song.size())) continue;
        std::vector<float> window(song.begin() + from, song.begin() + row.frame + kWindowAfter);
        double energy = 0;
        for (float v : window) energy += static_cast<double>(v) * v;
        if (energy < 1e4 * static_cast<double>(window.size())) continue;  // too quiet to place

        double best = -1;
        int64_t best_lag = lag;
        for (int64_t l : {lag - 1, lag, lag + 1}) {
            double m = Match(window, energy, heard, from + l);
            if (m > best) best = m, best_lag = l;
        }
        // Near the last row's place first; an underrun moves the rest further.
        for (int64_t reach : {int64_t{kSearch}, int64_t{kRate}}) {
            if (best >= 0.999 && best_lag == lag) break;
            for (int64_t l = lag - reach; l <= lag + reach; ++l) {
                double m = Match(window, energy, heard, from + l);
                if (m > best) best = m, best_lag = l;
            }
            if (best >= 0.9) break;
        }
        if (best < 0.9) {
            ++result.unmatched;
            continue;
        }
        const bool moved = !lags.empty() && std::llabs(best_lag - lag) > 2;
        result.jumps += moved;
        lag = best_lag;
        lags.push_back({row.frame, lag});
        if (result.first_found < 0) {
            result.first_found = row.frame;
            result.first_heard = row.frame + lag;
        }
        // Where the recording is not the render, or jumps, or its clock does
        // not say, a row's place on the clock is not known.
        const double heard_at = time_of(static_cast<double>(row.frame + lag));
        if (best < 0.99 || moved || !Prompt(reported[r]) || std::isnan(heard_at)) {
            ++result.untimed;
            continue;
        }
        result.errors_ms.push_back((reported[r].seconds - heard_at) * 1000);
    }

    size_t piece = 0;
    for (int64_t at = lags.empty() ? static_cast<int64_t>(song.size()) : lags.front().first;
         at + kBlock <= static_cast<int64_t>(song.size()); at += kBlock) {
        while (piece + 1 < lags.size() && lags[piece + 1].first <= at) ++piece;
        const int64_t shift = lags[piece].second;
        if (at + shift < 0 || at + shift + kBlock > static_cast<int64_t>(heard.size())) break;
        float loud = 0;
        bool silent = true;
        for (int64_t i = at; i < at + kBlock; ++i) {
            loud = std::max(loud, std::fabs(song[i]));
            if (heard[i + shift] != 0) silent = false;
        }
        result.silent_blocks += loud > 1000 && silent;
    }
    return result;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}
