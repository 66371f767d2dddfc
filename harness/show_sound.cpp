/*
 * Steps the show's music frame by frame without drawing, passing each frame's sound to a callback.
 * StepShowSound runs up to `from` unheard, then delivers until `to`; RenderShowSound uses it to
 * gather the whole show and note where orders begin.
 */
#include "harness/show_sound.h"

#include "harness/show_stepper.h"

bool StepShowSound(int fps, ShowPosition from, ShowPosition to, const FrameSound& each, FrameRange* range,
                   std::string* error) {
    ShowStepper music(fps);
    if (!music.MusicLoaded()) {
        *error = "the music could not start (tarnwick.xm unreadable?)";
        return false;
    }
    while (!music.AtEnd() && music.Position() < from) music.Next();
    if (music.AtEnd()) {
        *error = "the music ended before " + std::to_string(from.order) + ":" + std::to_string(from.row);
        return false;
    }
    range->first = music.Frame();
    std::vector<int16_t> sound;
    bool more = true;
    while (more && !music.AtEnd() && music.Position() < to) {
        const ShowPosition at = music.Position();
        sound.clear();
        music.Next(&sound);
        more = each(at, sound);
    }
    // One past the last frame stepped; a frame whose callback returned false still counts, and
    // stopping that way is no error.
    range->end = music.Frame();
    return true;
}

bool RenderShowSound(int fps, ShowSound* out, std::string* error) {
    out->stereo.clear();
    out->order_starts.clear();
    FrameRange range;
    return StepShowSound(
        fps, kShowStart, kShowEnd,
        [&](ShowPosition at, const std::vector<int16_t>& sound) {
            // Only the last entry is compared, so an order played again later gets a second one.
            // Samples are interleaved: 3528 gathered so far means frame 1764.
            if (out->order_starts.empty() || out->order_starts.back().first != at.order)
                out->order_starts.push_back({at.order, static_cast<int64_t>(out->stereo.size() / 2)});
            out->stereo.insert(out->stereo.end(), sound.begin(), sound.end());
            return true;
        },
        &range, error);
}
