/*
 * Reads a picture file whole into memory, passes the bytes to the decoder its caller chose, and
 * turns a failure of either step into silence, a box, a trace line or the end of the process.
 */
#include "gfx/picture_file.h"

#include <cstdio>
#include <vector>

#include "diag/fatal.h"
#include "diag/trace.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

void ReportDecodeError(const DecodeError& error, const char* path) {
    switch (error.then) {
        case DecodeError::Then::kNothing:
        case DecodeError::Then::kQuiet: break;
        case DecodeError::Then::kBox: MessageBoxA(GetFocusWindow(), error.text.c_str(), "Error", MB_OK); break;
        case DecodeError::Then::kTrace: Trace("RvTexture: %s %s\n", path, error.text.c_str()); break;
        case DecodeError::Then::kEnd: FatalError("%s\n", error.text.c_str());
    }
}

bool LoadPicture(const char* path, Decoder decode, IfUnreadable unreadable, Image* image, size_t max_bytes) {
    std::vector<uint8_t> bytes;
    const ReadFailure read = ReadWholeFile(path, &bytes, max_bytes);
    // Tested before `unreadable` is looked at, so this box appears even for a caller that chose
    // kNothing.
    if (read == ReadFailure::kOutOfMemory) {
        ReportDecodeError({DecodeError::Then::kBox, "Out of memory."}, path);
        return false;
    }
    if (read != ReadFailure::kNone) {
        switch (unreadable) {
            // Needs no break, since FatalError does not come back.
            case IfUnreadable::kEnd: FatalError("cant open %s!", path);
            case IfUnreadable::kNothing: break;
            case IfUnreadable::kBox: {
                char text[1100];
                std::snprintf(text, sizeof text, "Failed to open DIB file %s.\n", path);
                ReportDecodeError({DecodeError::Then::kBox, text}, path);
                break;
            }
        }
        return false;
    }
    // The bytes are freed on return, so a decoder must leave no pointer to them in the image.
    const DecodeError error = decode(bytes.data(), bytes.size(), image);
    if (error) ReportDecodeError(error, path);
    return !error;
}
