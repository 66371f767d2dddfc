#pragma once
// Picture files read once and decoded, with every failure turned into the
// behaviour its caller has always had.
#include <cstddef>
#include <cstdint>

#include "gfx/image.h"

// What a file that cannot be read means.
enum class IfUnreadable {
    kEnd,      // FatalError("cant open %s!", path): the texture loaders
    kNothing,  // no image and nothing said: the show's plain texture table
    kBox,      // the BMP reader's box "Failed to open DIB file %s.\n"
};

// Decodes the file at `path` into `image`; false after the failure's behaviour.
// A file above `max_bytes` is refused with the box "Out of memory.". On a
// failure `image` keeps what the decoder wrote into it.
bool LoadPicture(const char* path, Decoder decode, IfUnreadable unreadable, Image* image,
                 size_t max_bytes = SIZE_MAX);

// Shows, traces or ends as `error` says; trace lines name `path`.
void ReportDecodeError(const DecodeError& error, const char* path);
