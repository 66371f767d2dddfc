// The generated "tarnwick.xm" as the show plays it: loaded by two independent
// players, rendered from order 34, its timing, accents and levels measured.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness/temp_dir.h"
#include "music/module_file.h"

namespace {

// The numbers divide evenly at this rate: a row of 0.046875 s is 2250 frames, which is 18 blocks
// or 9 hops, so at an even tempo each row starts on a block and a hop boundary.
constexpr int kRate = 48000;
constexpr int kBlock = 125;     // position sampled every 2.6 ms
constexpr int kHop = 250;       // energy sums every 5.2 ms (nine to a row)
constexpr int kWindowHops = 4;  // onset: energy of the next 21 ms against the last 21 ms
constexpr double kRowSeconds = 3 * 2.5 / 160;  // speed 3, tempo 160

// A file that cannot be opened gives an empty vector, not an error, so callers have to check for
// emptiness themselves.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Read once on first use and shared by the tests; the reference stays good for the whole run.
const std::vector<uint8_t>& ModuleBytes() {
    static const std::vector<uint8_t> bytes = ReadFile(TARNWICK_XM_PATH);
    return bytes;
}

// Half open: end_frame is the first frame of the next row. Frames count from 34:0, where rendering
// begins, not from the module's first order.
struct RowSpan {
    int order, row;
    long first_frame, end_frame;
};

// The module rendered from 34:0 to its end, as the player of the show does
// (libopenmpt at the show's master volume), reduced to what the checks need.
struct Render {
    std::vector<RowSpan> rows;
    // Entry h covers frames h * kHop up to (h + 1) * kHop; a last hop that is not full is left
    // out.
    std::vector<double> hop_energy;  // mean square of each kHop frames, both channels
    bool ended = false;              // the player stopped by itself after the last order
    double peak = 0.0;
    long frames = 0;

    // Gives the first match, or nullptr when the row was never played. The pointer goes into
    // `rows`, which no longer changes once Rendered() has returned.
    const RowSpan* Find(int order, int row) const {
        for (const RowSpan& r : rows)
            if (r.order == order && r.row == row) return &r;
        return nullptr;
    }
    double Seconds(long frame) const { return static_cast<double>(frame) / kRate; }

    // Rise of short-window energy, largest within the row. The windows are
    // longer than a bass wave's period so that its ripple is no onset.
    double Onset(const RowSpan& r) const {
        // For a row at frame 2250, h runs from 9 to 17, and the first step sets hops 9 to 12
        // against hops 5 to 8. The last steps look up to three hops into the next row, so a hit
        // there already raises this row's figure.
        const long n = static_cast<long>(hop_energy.size());
        double best = 0.0;
        for (long h = r.first_frame / kHop; h * kHop < r.end_frame && h + kWindowHops <= n; ++h) {
            double after = 0.0, before = 0.0;
            for (long i = 0; i < kWindowHops; ++i) {
                after += hop_energy[h + i];
                // Hops before the start count as silence, so the hit on 34:0 is measured as a rise
                // from nothing.
                if (h - 1 - i >= 0) before += hop_energy[h - 1 - i];
            }
            best = std::max(best, (after - before) / kWindowHops);
        }
        return best;
    }

    // Both ends are rounded down to whole hops. A span that holds no hop gives 0 instead of a
    // division by zero.
    double Rms(long from, long to) const {
        double sum = 0.0;
        long n = 0;
        for (long h = from / kHop; h < to / kHop && h < static_cast<long>(hop_energy.size()); ++h, ++n) sum += hop_energy[h];
        return n ? std::sqrt(sum / n) : 0.0;
    }
};

// Rendering more than five minutes of sound is slow, so it is done once, on the first call, and
// the tests only read the result.
const Render& Rendered() {
    static const Render render = [] {
        Render r;
        std::ostringstream log;
        openmpt::module mod(ModuleBytes(), log);
        // The parts are mixed for that volume: at the library's default gain
        // the loudest hits pass full scale.
        mod.set_render_param(openmpt::module::RENDER_MASTERGAIN_MILLIBEL, kMasterGainMillibel);
        mod.set_position_order_row(34, 0);
        std::vector<float> buffer(2 * kBlock);
        int order = mod.get_current_order(), row = mod.get_current_row();
        // The first row is entered by hand, since the loop only adds a row when the position
        // changes. Its end stays 0 until the next row is seen.
        r.rows.push_back({order, row, 0, 0});
        double hop_sum = 0.0;
        int hop_fill = 0;
        for (;;) {
            size_t got = mod.read_interleaved_stereo(kRate, kBlock, buffer.data());
            if (got == 0) break;
            for (size_t i = 0; i < 2 * got; ++i) {
                r.peak = std::max(r.peak, static_cast<double>(std::fabs(buffer[i])));
                hop_sum += buffer[i] * buffer[i];
                // Samples alternate left and right, so an odd index completes a frame. The sum
                // carries over from one read to the next, as a hop is two blocks long.
                if (i % 2 == 1 && ++hop_fill == kHop) {
                    r.hop_energy.push_back(hop_sum / (2 * kHop));
                    hop_sum = 0.0;
                    hop_fill = 0;
                }
            }
            r.frames += static_cast<long>(got);
            int o = mod.get_current_order(), w = mod.get_current_row();
            // Orders only rise while the song plays, so a lower one means that it has wrapped
            // round.
            if (o < order) {
                // Past its end the player names the restart order and renders
                // a moment of silence before it stops.
                long tail = 0;
                float tail_peak = 0.0f;
                while (size_t more = mod.read_interleaved_stereo(kRate, kBlock, buffer.data())) {
                    tail += static_cast<long>(more);
                    for (size_t i = 0; i < 2 * more; ++i) tail_peak = std::max(tail_peak, std::fabs(buffer[i]));
                    // A song that loops would never return 0 here; more than a second of further
                    // sound is enough to know that it did not stop.
                    if (tail > kRate) break;
                }
                // Up to a quarter of a second of near silence is accepted as the player's own
                // tail. These frames are not added to `frames`, so they do not lengthen the last
                // row.
                r.ended = tail <= kRate / 4 && tail_peak < 1e-4f;
                break;
            }
            if (o != order || w != row) {
                // The new row began inside this block; its first onset is what
                // matters, so the row owns the whole block.
                long start = r.frames - static_cast<long>(got);
                r.rows.back().end_frame = start;
                r.rows.push_back({o, w, start, 0});
                order = o;
                row = w;
            }
        }
        // No later row closes the last one, so it ends where the counted frames end.
        r.rows.back().end_frame = r.frames;
        return r;
    }();
    return render;
}

TEST(XmModuleTest, LoadsInTwoPlayersWithTheSameShapeAndLength) {
    const std::vector<uint8_t>& bytes = ModuleBytes();
    ASSERT_FALSE(bytes.empty()) << TARNWICK_XM_PATH;
    EXPECT_LT(bytes.size(), 1000000u);

    std::ostringstream log;
    openmpt::module mod(bytes, log);
    // A module may load and still draw warnings about its structure; the log must hold none.
    EXPECT_EQ(log.str(), "") << "libopenmpt complained while loading";
    EXPECT_EQ(mod.get_metadata("type"), "xm");

    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    // Stops the test on a mismatch, because the loop below uses libxmp's length to index both
    // players' orders.
    ASSERT_EQ(info.mod->len, mod.get_num_orders());
    EXPECT_GE(info.mod->len, 90);
    EXPECT_LE(info.mod->chn, 32);
    for (int o = 0; o < info.mod->len; ++o) {
        int pattern = info.mod->xxo[o];
        ASSERT_EQ(pattern, mod.get_order_pattern(o)) << "order " << o;
        EXPECT_EQ(info.mod->xxp[pattern]->rows, mod.get_pattern_num_rows(pattern)) << "order " << o;
    }

    // Only the timing is used and the sound is thrown away, so a low mono rate will do. The player
    // has to be started before frame info can be asked for.
    ASSERT_EQ(xmp_start_player(ctx, 8000, XMP_FORMAT_MONO), 0);
    xmp_frame_info fi;
    xmp_get_frame_info(ctx, &fi);
    double xmp_seconds = fi.total_time / 1000.0;
    double openmpt_seconds = mod.get_duration_seconds();
    std::printf("duration: libopenmpt %.2f s, libxmp %.2f s\n", openmpt_seconds, xmp_seconds);
    // The players may round tick lengths differently, hence one percent and not equality.
    EXPECT_NEAR(xmp_seconds, openmpt_seconds, openmpt_seconds * 0.01);

    // Both players count the show's span alike: play libxmp from order 34.
    xmp_set_position(ctx, 34);
    double played = 0.0;
    for (;;) {
        if (xmp_play_frame(ctx) != 0) break;
        xmp_get_frame_info(ctx, &fi);
        // Checked before the time is added, so `played` ends where 89:0 begins, the same span that
        // is taken from the libopenmpt render below. frame_time is in microseconds.
        if (fi.pos == 89) break;
        played += fi.frame_time / 1e6;
    }
    EXPECT_EQ(fi.pos, 89) << "libxmp never reached order 89";
    double span = Rendered().Seconds(Rendered().Find(89, 0)->first_frame);
    std::printf("34:0 to 89:0: libopenmpt %.2f s, libxmp %.2f s\n", span, played);
    EXPECT_NEAR(played, span, span * 0.01);
    // Undoes the start, the load and the creation in reverse order, as libxmp needs.
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(XmModuleTest, PatternLengthsFollowTheTimeline) {
    openmpt::module mod(ModuleBytes());
    auto rows = [&](int order) { return mod.get_pattern_num_rows(mod.get_order_pattern(order)); };
    EXPECT_EQ(rows(56), 32);
    // At least 126 rows, so that row 125, which the span test looks for in these orders, exists.
    for (int o : {44, 45, 46, 63}) EXPECT_GE(rows(o), 126) << "order " << o;
    for (int o = 34; o < 89; ++o) {
        if (o != 56) {
            EXPECT_EQ(rows(o), 128) << "order " << o;
        }
    }
    EXPECT_LT(rows(89), 128);
    EXPECT_EQ(mod.get_num_orders(), 90);
}

TEST(XmModuleTest, ShowSpanTakesFiveToSixMinutesAndReachesEveryTimedRow) {
    const Render& r = Rendered();
    ASSERT_EQ(r.rows.front().order, 34);
    ASSERT_EQ(r.rows.front().row, 0);
    const RowSpan* end = r.Find(89, 0);
    ASSERT_NE(end, nullptr);
    // By the pattern lengths, 54 orders of 128 rows at 6 s each and one of 32 rows at 1.5 s make
    // 325.5 s, or about 5:25.
    double span = r.Seconds(end->first_frame);
    std::printf("34:0 to 89:0 takes %.2f s (%d:%04.1f)\n", span, static_cast<int>(span) / 60, std::fmod(span, 60.0));
    EXPECT_GE(span, 300.0);
    EXPECT_LE(span, 360.0);

    const RowSpan* turn = r.Find(56, 0);
    const RowSpan* after = r.Find(57, 0);
    ASSERT_TRUE(turn && after);
    // Order 56 has 32 rows of 0.046875 s, which makes 1.5 s.
    EXPECT_NEAR(r.Seconds(after->first_frame - turn->first_frame), 1.5, 0.02);

    // Rows played in order with no jump or repeat.
    for (size_t i = 1; i < r.rows.size(); ++i) {
        const RowSpan& a = r.rows[i - 1];
        const RowSpan& b = r.rows[i];
        bool next = (b.order == a.order && b.row == a.row + 1) || (b.order == a.order + 1 && b.row == 0);
        ASSERT_TRUE(next) << a.order << ":" << a.row << " then " << b.order << ":" << b.row;
        // The position is looked at once a block, 2.6 ms, so a start may be off by that much; 3 ms
        // allows for it. A row held or repeated in place leaves no new entry in `rows` and shows
        // only here, as one that lasts too long.
        EXPECT_NEAR(r.Seconds(b.first_frame - a.first_frame), kRowSeconds, 0.003);
    }

    const std::pair<int, int> timed[] = {{44, 125}, {45, 125}, {46, 125}, {47, 76}, {49, 115},
                                         {51, 115}, {55, 122}, {63, 125}, {83, 115}};
    for (auto [order, row] : timed) EXPECT_NE(r.Find(order, row), nullptr) << order << ":" << row;

    // The song ends by itself soon after 89:0, having died away.
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.rows.back().order, 89);
    EXPECT_LT(r.Seconds(r.frames - end->first_frame), 4.0);
    // The last quarter second, 48 hops, must lie below 0.001, which is 60 dB under full scale.
    EXPECT_LT(r.Rms(r.frames - kRate / 4, r.frames), 0.001);
}

TEST(XmModuleTest, EveryAccentStandsOutOfItsNeighbourhood) {
    const Render& r = Rendered();
    std::vector<std::pair<int, int>> accents = {{34, 0}, {47, 70}, {48, 0}, {49, 110}, {51, 110}, {55, 90}, {55, 105},
                                                {55, 115}, {55, 122}, {56, 0}, {63, 115}, {64, 0}, {68, 0}, {72, 0},
                                                {80, 0}, {83, 110}, {84, 0}, {89, 0}};
    for (int o = 44; o <= 46; ++o)
        for (int row = 8; row < 128; row += 16) accents.push_back({o, row});
    // Sorted only so that the printed table follows the song.
    std::sort(accents.begin(), accents.end());

    std::printf("accent    onset/median\n");
    for (auto [order, row] : accents) {
        size_t at = 0;
        while (at < r.rows.size() && !(r.rows[at].order == order && r.rows[at].row == row)) ++at;
        ASSERT_LT(at, r.rows.size()) << order << ":" << row;
        double hit = 0.0;
        // The rows on either side count too, since the energy windows reach over row boundaries
        // and may show the rise one row early.
        for (size_t i = at > 0 ? at - 1 : 0; i <= at + 1 && i < r.rows.size(); ++i) hit = std::max(hit, r.Onset(r.rows[i]));
        std::vector<double> around;
        for (const RowSpan& s : r.rows)
            if (s.order == order && std::abs(s.row - row) <= 16) around.push_back(r.Onset(s));
        // `around` is never empty, as it holds at least the accent's own row. At row 0 it has 17
        // rows (0 to 16), in mid-pattern up to 33. The median is hardly moved by the accent
        // itself, as a mean would be.
        std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
        double median = around[around.size() / 2];
        // Where the neighbours show no rise at all the ratio would divide by zero; it is set very
        // high and passes.
        double ratio = median > 0.0 ? hit / median : 1e9;
        std::printf("%2d:%-3d    %8.1f\n", order, row, std::min(ratio, 9999.0));
        EXPECT_GE(ratio, 2.0) << "accent " << order << ":" << row;
    }
}

TEST(XmModuleTest, NeverClipsAndNoOrderFallsSilent) {
    const Render& r = Rendered();
    std::printf("peak %.3f (%.1f dBFS)\n", r.peak, 20 * std::log10(r.peak));
    // Float output is not cut off at full scale, so a mix that is too loud shows as a peak of 1.0
    // or more.
    EXPECT_LT(r.peak, 1.0);
    EXPECT_GT(r.peak, 0.3);
    std::map<int, std::pair<long, long>> orders;
    for (const RowSpan& s : r.rows) {
        auto it = orders.find(s.order);
        if (it == orders.end())
            orders[s.order] = {s.first_frame, s.end_frame};
        else
            it->second.second = s.end_frame;
    }
    for (auto [order, span] : orders) {
        // The floor of 1e-9 keeps the logarithm finite: total silence reads as -180 dB and fails
        // the check below.
        double db = 20 * std::log10(std::max(r.Rms(span.first, span.second), 1e-9));
        EXPECT_GT(db, -36.0) << "order " << order << " is nearly silent";
    }
}

// Runs the generator again and compares whole files, so its output may not depend on the time, on
// unseeded random numbers or on the name of the file it writes.
TEST(XmModuleTest, GeneratorWritesTheSameBytesEveryTime) {
    TempDir dir;
    std::string out = (dir / "again.xm").string();
    ASSERT_EQ(std::system(("'" + std::string(MAKE_TARNWICK_XM) + "' " + out).c_str()), 0);
    EXPECT_EQ(ReadFile(out), ModuleBytes());
}

}  // namespace
