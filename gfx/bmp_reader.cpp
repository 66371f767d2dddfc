/*
 * Decodes Windows bitmaps, with or without a file header, into 24-bit RGB with the bottom row
 * first. ReadHeader validates everything the pixel loops depend on and fills a Header; DecodeRows
 * or DecodeRle then writes through Output, which clips to the picture. Failures travel as a
 * message pointer, null meaning success, until DecodeBmpUpTo turns them into a DecodeError. The
 * pixel buffer is allocated only after the header has passed, and DecodeRows does no length checks
 * of its own.
 */
#include "gfx/bmp_reader.h"

#include <new>

#include "gfx/picture_file.h"
#include "platform/byte_order.h"

namespace {

const char kUnknownFormat[] = "Unknown DIB file format.";
const char kOutOfMemory[] = "Out of memory.";
const char kConversionError[] = "Image file conversion error.";

// Values of the header's compression field; any other value is refused.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

struct Rgb {
    uint8_t r, g, b;
};

// One channel of a bit-field pixel, scaled to 0..255 whatever the mask's width.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (!mask) return;
        while (!((mask >> shift) & 1)) ++shift;
        // For mask 0x03E0 the shift is 5 and the maximum 31, so a stored 16 becomes 16 * 255 / 31
        // = 131. An empty mask leaves the maximum at 0, and Get then returns 0 without dividing.
        max = mask >> shift;
    }
    uint8_t Get(uint32_t v) const {
        if (!max) return 0;
        // Widened to 64 bits because a mask of many bits times 255 would overflow 32.
        return static_cast<uint8_t>(static_cast<uint64_t>((v & mask) >> shift) * 255 / max);
    }
};

// Once ReadHeader succeeds, width and height are at least 1. The palette starts zeroed, so an
// index past the stored entries reads as black.
struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    bool top_down = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    uint32_t masks[3] = {0, 0, 0};
    Rgb palette[256] = {};
    uint64_t data_offset = 0;
};

// Bytes of pixel data an uncompressed image needs from its data offset on.
// The last row's padding is often left out of real files.
uint64_t RowBytesNeeded(const Header& h) {
    const uint64_t row_bits = static_cast<uint64_t>(h.width) * h.bpp;
    const uint64_t stride = (row_bits + 31) / 32 * 4;
    // The height must not be 0, as the unsigned subtraction would wrap. For 3 x 2 pixels at 24
    // bits the stride is 12 and the last row needs 9, so 21 bytes.
    return stride * (h.height - 1) + (row_bits + 7) / 8;
}

// Returns null when `h` is ready for decoding, otherwise the message to show. Offsets are kept in
// 64 bits so that sums with values from the file cannot wrap before they are compared with `size`.
const char* ReadHeader(const uint8_t* data, size_t size, uint64_t max_pixel_bytes, Header* h) {
    uint64_t info = 0;
    uint64_t file_offset = 0;
    // The file header is optional; without it `info` stays 0, which later also tells that there is
    // no file offset to honour.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (size < 14) return kUnknownFormat;
        file_offset = LoadLe32(data + 10);
        info = 14;
    }
    if (info + 4 > size) return kUnknownFormat;
    const uint32_t header_size = LoadLe32(data + info);
    const bool core = header_size == 12;
    if (!core && header_size != 40 && header_size != 52 && header_size != 56 && header_size != 108 &&
        header_size != 124)
        return kUnknownFormat;
    if (info + header_size > size) return kUnknownFormat;
    const uint8_t* p = data + info;

    uint32_t colors_used = 0;
    uint64_t mask_bytes = 0;
    if (core) {
        h->width = LoadLe16(p + 4);
        h->height = LoadLe16(p + 6);
        h->bpp = LoadLe16(p + 10);
        if (h->bpp != 1 && h->bpp != 4 && h->bpp != 8 && h->bpp != 24) return kUnknownFormat;
    } else {
        const int32_t width = static_cast<int32_t>(LoadLe32(p + 4));
        const int32_t height = static_cast<int32_t>(LoadLe32(p + 8));
        // INT32_MIN is refused because it has no positive counterpart, and the height is negated
        // below for top-down pictures.
        if (width <= 0 || height == 0 || height == INT32_MIN) return kUnknownFormat;
        h->width = static_cast<uint32_t>(width);
        h->top_down = height < 0;
        h->height = static_cast<uint32_t>(height < 0 ? -height : height);
        h->bpp = LoadLe16(p + 14);
        h->compression = LoadLe32(p + 16);
        colors_used = LoadLe32(p + 32);
        const bool fields = h->compression == kBitfields || h->compression == kAlphaBitfields;
        if (fields) {
            // Offset 40 serves both cases: larger headers contain the masks there, while a 40-byte
            // header is followed by them and the palette moves back by `mask_bytes`.
            const uint8_t* masks = p + 40;
            if (header_size == 40) {
                mask_bytes = h->compression == kAlphaBitfields ? 16 : 12;
                if (info + header_size + mask_bytes > size) return kUnknownFormat;
            }
            for (int i = 0; i < 3; ++i) h->masks[i] = LoadLe32(masks + 4 * i);
        }
        const bool valid = (h->compression == kRgb && (h->bpp == 1 || h->bpp == 4 || h->bpp == 8 ||
                                                       h->bpp == 16 || h->bpp == 24 || h->bpp == 32)) ||
                           (h->compression == kRle8 && h->bpp == 8 && !h->top_down) ||
                           (h->compression == kRle4 && h->bpp == 4 && !h->top_down) ||
                           (fields && (h->bpp == 16 || h->bpp == 32));
        if (!valid) return kUnknownFormat;
        // Uncompressed 16-bit pixels carry no masks of their own and use five bits per channel.
        if (h->compression == kRgb && h->bpp == 16) {
            h->masks[0] = 0x7C00, h->masks[1] = 0x03E0, h->masks[2] = 0x001F;
        } else if (h->compression == kRgb && h->bpp == 32) {
            h->masks[0] = 0xFF0000, h->masks[1] = 0xFF00, h->masks[2] = 0xFF;
        }
    }
    if (h->width == 0 || h->height == 0) return kUnknownFormat;
    // Three output bytes per pixel; dimensions below 2^31 keep this product within 64 bits.
    if (static_cast<uint64_t>(h->width) * h->height * 3 > max_pixel_bytes) return kOutOfMemory;

    const uint64_t entry_size = core ? 3 : 4;
    const uint64_t palette_start = info + header_size + mask_bytes;
    uint64_t stored_entries = colors_used;
    // A count of 0 or one too large means a full table: at 4 bits both 0 and 20 become 16. Deeper
    // pictures keep their count, since a colour table they carry still has to be skipped.
    if (h->bpp <= 8 && (stored_entries == 0 || stored_entries > (1u << h->bpp))) stored_entries = 1u << h->bpp;
    if (h->bpp <= 8) {
        if (palette_start + stored_entries * entry_size > size) return kConversionError;
        for (uint64_t i = 0; i < stored_entries; ++i) {
            const uint8_t* e = data + palette_start + i * entry_size;
            h->palette[i] = {e[2], e[1], e[0]};
        }
    }
    // Without a file header the pixels follow the colour table at once.
    const uint64_t palette_end = palette_start + stored_entries * entry_size;
    // An offset that points into the headers is ignored. For an 8-bit file with a 40-byte header
    // and 256 colours the table starts at 54, so an offset of 0 gives 54 + 1024 = 1078.
    h->data_offset = info && file_offset >= palette_start ? file_offset : palette_end;
    if (h->data_offset > size) return kConversionError;
    // Checked before the pixels are allocated, so a short file claiming a huge
    // picture costs nothing. RLE data has no such bound: a few bytes may end
    // the bitmap early and leave the rest in the first colour.
    const bool rle = h->compression == kRle8 || h->compression == kRle4;
    if (!rle && h->data_offset + RowBytesNeeded(*h) > size) return kConversionError;
    return nullptr;
}

class Output {
public:
    // Keeps a reference to the header and a raw pointer, so both the header and the pixel buffer
    // must outlive this object and the buffer must not be resized.
    Output(uint8_t* pixels, const Header& h) : pixels_(pixels), h_(h) {}
    // Row y counts from the bottom of the picture.
    void Put(uint32_t x, uint32_t y, Rgb c) {
        // Dropping pixels outside the picture is what lets DecodeRle run past a row's end or above
        // the top.
        if (x >= h_.width || y >= h_.height) return;
        uint8_t* d = pixels_ + (static_cast<size_t>(y) * h_.width + x) * 3;
        d[0] = c.r, d[1] = c.g, d[2] = c.b;
    }

private:
    uint8_t* pixels_;
    const Header& h_;
};

// Takes no size because ReadHeader has already checked RowBytesNeeded against the file. It has no
// way to fail and returns null to match DecodeRle.
const char* DecodeRows(const uint8_t* data, const Header& h, Output* out) {
    const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bpp + 31) / 32 * 4;
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    for (uint32_t row = 0; row < h.height; ++row) {
        const uint8_t* s = data + h.data_offset + row * stride;
        // Output counts rows from the bottom, so the first row of a top-down file goes to height -
        // 1.
        const uint32_t y = h.top_down ? h.height - 1 - row : row;
        for (uint32_t x = 0; x < h.width; ++x) {
            switch (h.bpp) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            case 1: out->Put(x, y, h.palette[(s[x / 8] >> (7 - x % 8)) & 1]); break;
            case 4: out->Put(x, y, h.palette[(s[x / 2] >> (x % 2 ? 0 : 4)) & 15]); break;
            case 8: out->Put(x, y, h.palette[s[x]]); break;
            case 24: out->Put(x, y, {s[3 * x + 2], s[3 * x + 1], s[3 * x]}); break;
            case 16: {
                const uint32_t v = LoadLe16(s + 2 * x);
                out->Put(x, y, {red.Get(v), green.Get(v), blue.Get(v)});
                break;
            }
            case 32: {
                const uint32_t v = LoadLe32(s + 4 * x);
                out->Put(x, y, {red.Get(v), green.Get(v), blue.Get(v)});
                break;
            }
            }
        }
    }
    return nullptr;
}

// Pixels the runs skip keep the first palette colour; runs past the row's end
// are clipped. The data must reach its end-of-bitmap code.
const char* DecodeRle(const uint8_t* data, size_t size, const Header& h, Output* out) {
    const bool four = h.compression == kRle4;
    size_t pos = h.data_offset;
    uint32_t x = 0, y = 0;
    for (uint32_t yy = 0; yy < h.height; ++yy)
        for (uint32_t xx = 0; xx < h.width; ++xx) out->Put(xx, yy, h.palette[0]);
    // At 4 bits the high half comes first, so a run over byte 0x5A alternates between colours 5
    // and 10.
    auto index = [four](uint8_t byte, uint32_t i) -> uint8_t {
        return four ? (i % 2 ? byte & 15 : byte >> 4) : byte;
    };
    while (true) {
        // `pos` never exceeds `size`, which keeps this unsigned subtraction from wrapping; every
        // advance below is checked or clamped for that reason.
        if (size - pos < 2) return kConversionError;
        const uint8_t count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i) out->Put(x++, y, h.palette[index(value, i)]);
            continue;
        }
        // A zero count introduces an escape: 0 ends the row, 1 ends the bitmap, 2 moves the
        // position, and 3 or more is the number of literal pixels that follow.
        if (value == 0) {
            x = 0, ++y;
        } else if (value == 1) {
            return nullptr;
        } else if (value == 2) {
            if (size - pos < 2) return kConversionError;
            x += data[pos], y += data[pos + 1];
            pos += 2;
        } else {
            // Literal pixels are padded to an even number of bytes. Five pixels at 4 bits take 3
            // bytes and occupy 4.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
            if (size - pos < bytes) return kConversionError;
            for (uint32_t i = 0; i < value; ++i) out->Put(x++, y, h.palette[index(data[pos + (four ? i / 2 : i)], i)]);
            // The padding byte may be absent at the end of the data; skipping it regardless would
            // push `pos` past `size`.
            pos += size - pos < padded ? bytes : padded;
        }
        // y may equal the height, since an end of row after the top row often comes before the end
        // of the bitmap. Beyond that nothing visible can follow.
        if (y > h.height) return nullptr;
    }
}

DecodeError Refused(const char* text) { return {DecodeError::Then::kBox, text}; }

}  // namespace

// The dimensions and channel count are written only on success. A header refusal leaves `image`
// untouched, and a failure while decoding clears its pixels.
DecodeError DecodeBmpUpTo(const uint8_t* data, size_t size, Image* image, uint64_t max_pixel_bytes) {
    Header h;
    if (const char* message = ReadHeader(data, size, max_pixel_bytes, &h)) return Refused(message);
    try {
        // The limit bounds the size, but the allocation can still fail and is then reported like
        // any other refusal.
        image->pixels.assign(static_cast<size_t>(h.width) * h.height * 3, 0);
    } catch (const std::bad_alloc&) {
        return Refused(kOutOfMemory);
    }
    Output out(image->pixels.data(), h);
    const char* message = h.compression == kRle8 || h.compression == kRle4 ? DecodeRle(data, size, h, &out)
                                                                           : DecodeRows(data, h, &out);
    if (message) {
        image->pixels.clear();
        return Refused(message);
    }
    image->width = static_cast<int32_t>(h.width);
    image->height = static_cast<int32_t>(h.height);
    image->channels = 3;
    return {};
}

DecodeError DecodeBmp(const uint8_t* data, size_t size, Image* image) {
    return DecodeBmpUpTo(data, size, image, kMaxBmpPixelBytes);
}

std::optional<Image> ReadBmpImage(const char* path) {
    Image image;
    if (!LoadPicture(path, DecodeBmp, IfUnreadable::kBox, &image, kMaxBmpFileBytes)) return std::nullopt;
    return image;
}
