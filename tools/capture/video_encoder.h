#pragma once
// Video through Debian's ffmpeg: the frames are piped raw into encoders
// writing the picture alone in pieces, and the pieces are then joined without
// a new encoding and put together with the audio track in the requested file.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class VideoEncoder {
public:
    ~VideoEncoder();

    // Starts ffmpeg encoding `width` x `height` RGB frames at `fps` into `picture_path`.
    bool Start(const std::string& picture_path, int width, int height, int fps, std::string* error);
    // One frame, rows top first; false once ffmpeg has stopped taking frames.
    bool AddFrame(const uint8_t* rgb);
    // Ends the input and waits for ffmpeg; false when it failed.
    bool Finish(std::string* error);

private:
    pid_t child_ = -1;
    int pipe_ = -1;
    size_t frame_bytes_ = 0;
};

// Puts the pictures of `pieces`, one after the other, and the sound of
// `wav_path` into `output`; its extension chooses the container. The pieces
// are named relative to `list_path`, where their list is written.
bool JoinVideo(const std::string& list_path, const std::vector<std::string>& pieces,
               const std::string& wav_path, const std::string& output, std::string* error);
