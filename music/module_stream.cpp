/*
 * Pulls sound from libopenmpt in pieces that end on the sub-block grid and asks for the position
 * after each piece. A changed row goes into the log, which readers query by frame. Start resets
 * the counters and the log together, since both count from the same frame 0.
 */
#include "music/module_stream.h"

#include <libopenmpt/libopenmpt_ext.h>

#include <algorithm>
#include <utility>

ModuleStream::ModuleStream(ModulePtr module)
    : module_(std::move(module)),
      player_(openmpt_module_ext_get_module(module_.get())),
      last_order_(openmpt_module_get_num_orders(player_) - 1) {
    positions_.Reset(noted_);
}

void ModuleStream::Start(int order) {
    // The position is read back after the move, so the log starts from what the library actually
    // chose.
    openmpt_module_set_position_order_row(player_, order, 0);
    noted_ = {openmpt_module_get_current_order(player_), openmpt_module_get_current_row(player_)};
    positions_.Reset(noted_);
    rendered_ = 0;
    end_frame_ = -1;
}

void ModuleStream::Render(int16_t* out, int frames) {
    while (frames > 0) {
        // With 40 frames rendered and 100 wanted, the pieces are 24, 32, 32 and 12.
        int count = static_cast<int>(std::min<int64_t>(frames, kSubBlock - rendered_ % kSubBlock));
        size_t got = 0;
        if (end_frame_ < 0) {
            got = openmpt_module_read_interleaved_stereo(player_, kRate, static_cast<size_t>(count), out);
            // A short read marks the end; later calls skip the library and give silence.
            if (got < static_cast<size_t>(count)) end_frame_ = rendered_ + static_cast<int64_t>(got);
        }
        std::fill(out + 2 * got, out + 2 * count, int16_t{0});
        rendered_ += count;
        if (end_frame_ < 0) NoteRow();
        out += 2 * count;
        frames -= count;
    }
}

void ModuleStream::NoteRow() {
    MusicPosition now{openmpt_module_get_current_order(player_), openmpt_module_get_current_row(player_)};
    if (now.order == noted_.order && now.row == noted_.row) return;
    // At the song's end libopenmpt goes back to order 0 while it still renders
    // the last notes' tail; the show must keep seeing the last order instead.
    if (noted_.order == last_order_ && now.order != last_order_) return;
    noted_ = now;
    // After 40 or 64 rendered frames alike the sub-block starts at 32, so the row is logged at 48.
    int64_t sub_block_start = (rendered_ - 1) / kSubBlock * kSubBlock;
    positions_.Add(sub_block_start + kSubBlock / 2, now);
}
