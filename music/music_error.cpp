/*
 * Turns an error code into text by using it as an index. The order of the strings is therefore the
 * meaning of the codes: inserting or removing one shifts those after it away from the values in
 * MusicError.
 */
#include "music/music.h"

const char* MusicErrorText(int code) {
    // Static storage lets callers keep the returned pointer.
    static const char* const texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    // Unsigned, so negative codes fall outside the table too.
    unsigned index = static_cast<unsigned>(code);
    // The 19 texts cover codes 0 to 18; -1 converts to the largest unsigned value and so gets the
    // fallback.
    return index < sizeof(texts) / sizeof(texts[0]) ? texts[index] : "Unknown error";
}
