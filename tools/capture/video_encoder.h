#pragma once
// Video through Debian's ffmpeg: the frames are piped raw into an encoder
// writing the picture alone, and the picture is then put together with the
// audio track in the requested file.
#include <sys/types.h>

#include <cstdint>
#include <string>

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

// Puts the picture of `picture_path` and the sound of `wav_path` into
// `output`; its extension chooses the container.
bool MuxVideo(const std::string& picture_path, const std::string& wav_path,
              const std::string& output, std::string* error);
