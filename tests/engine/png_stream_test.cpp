// Decoding a PNG in parts gives the pixels of the one-call decoder, fails as it does, and
// spreads over frames under a frame budget.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <png.h>

#include "engine/assets/PngStream.h"
#include "engine/assets/Sprite.h"
#include "engine/motion/FrameBudget.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Writes small PNGs in memory and decodes them twice, once with Sprite::Decode and once by
// stepping a PngStream, then compares the two results. Encode turns a Format into file bytes
// through libpng callbacks that append to a string, and Pixels flattens a decoded surface so that
// two of them can be compared byte by byte. A PngStream is driven by calling Step until it returns
// false, which happens both at the end and on failure; Take then tells the two apart. The last
// test runs the same loop inside a coroutine that pauses whenever its frame budget is spent.
struct Format {
    const char* what;
    int colorType;
    int depth;
    bool interlaced;
    bool transparent;  // a tRNS chunk
};

void Append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}
void NoFlush(png_structp) {}

// A w x h picture of the format with varied samples, written by libpng's own writer.
std::string Encode(const Format& f, int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // An empty string stands for a failed write; the format test asserts against it before
        // decoding anything.
        return {};
    }
    png_set_write_fn(png, &out, &Append, &NoFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), f.depth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
        // One entry for each value a sample can hold, 16 at depth 4 and 256 at depth 8, so no
        // index points outside the palette. The casts wrap modulo 256.
        for (int i = 0; i < (1 << f.depth); ++i)
            palette.push_back({png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (f.transparent) {
            for (int i = 0; i < int(palette.size()); ++i) alphas.push_back(png_byte(i * 29));
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        }
    } else if (f.transparent) {
        // Without a palette, tRNS names one exact colour to be transparent instead of listing an
        // alpha per entry.
        png_color_16 key{};
        key.red = key.green = key.blue = key.gray = 3;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    if (f.depth == 16) png_set_swap(png);  // samples below are written little-endian
    const int channels = f.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : f.colorType == PNG_COLOR_TYPE_RGB     ? 3
                         : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    // Packed formats round up to whole bytes: 37 pixels take 19 bytes at 4 bits and 10 bytes at 2
    // bits.
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Starts zeroed, which the packed branch below relies on because it ORs its samples in. The
    // vector is not resized afterwards, so the row pointers into it stay valid.
    std::vector<png_byte> rows(rowBytes * size_t(h));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        png_bytep row = rows.data() + rowBytes * size_t(y);
        pointers.push_back(row);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = unsigned(x * 7 + y * 13 + c * 61 + x * y);
                if (f.depth == 16) {
                    // The factor spreads small values over both bytes: v = 1 gives 977 = 0x03d1,
                    // stored as 0xd1 then 0x03.
                    const unsigned s = (v * 977u) & 0xffffu;
                    row[(x * channels + c) * 2] = png_byte(s & 0xff);
                    row[(x * channels + c) * 2 + 1] = png_byte(s >> 8);
                } else if (f.depth == 8) {
                    row[x * channels + c] = png_byte(v);
                } else {  // packed samples, one channel
                    const int perByte = 8 / f.depth;
                    const unsigned s = v % (1u << f.depth);
                    // The leftmost pixel sits in the highest bits, as PNG packs them: at depth 2,
                    // x = 0 shifts by 6 and x = 3 by 0.
                    const int shift = 8 - f.depth * (x % perByte + 1);
                    row[x / perByte] = png_byte(row[x / perByte] | (s << shift));
                }
            }
    }
    // Takes the whole picture at once, so libpng makes the seven Adam7 passes itself when the
    // format is interlaced.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Copies w * 4 bytes of each row and leaves out the padding up to the pitch, so surfaces with
// different pitches still compare equal. The sprite must not be null and its surface must have
// four bytes per pixel.
std::vector<uint8_t> Pixels(const SpritePtr& s) {
    const SDL_Surface* surface = s->Surface();
    std::vector<uint8_t> out;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        out.insert(out.end(), row, row + surface->w * 4);
    }
    return out;
}

// Decodes in `chunk`-byte steps; nullptr when the stream failed.
SpritePtr DecodeInParts(const std::string& bytes, size_t chunk) {
    PngStream stream("p", bytes.data(), bytes.size());
    while (stream.Step(chunk)) {
    }
    return stream.Take();
}

// Other tests pick rows by index: 1 is plain 8-bit RGBA and 2 is its interlaced twin, so inserting
// a row above them changes what those tests decode.
const Format kFormats[] = {
    {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
    {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
    {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
    {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
    {"RGBA 16-bit interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false},
    {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
    {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {"4-bit palette interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
    {"gray", PNG_COLOR_TYPE_GRAY, 8, false, false},
    {"2-bit gray", PNG_COLOR_TYPE_GRAY, 2, false, false},
    {"gray with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
};

}  // namespace

TEST(PngStreamTest, GivesTheOneCallDecodersPixelsForEveryFormat) {
    for (const Format& f : kFormats) {
        const std::string bytes = Encode(f, 37, 23);  // odd sides: partial interlace blocks
        ASSERT_FALSE(bytes.empty()) << f.what;
        SpritePtr whole = Sprite::Decode("p", bytes.data(), bytes.size());
        ASSERT_TRUE(whole) << f.what;
        // Steps of 1 and 7 bytes split even the 8-byte PNG signature, while the last size offers
        // the whole file in one step.
        for (size_t chunk : {size_t(1), size_t(7), size_t(100), bytes.size()}) {
            SpritePtr parts = DecodeInParts(bytes, chunk);
            ASSERT_TRUE(parts) << f.what << " in " << chunk << "-byte parts";
            EXPECT_EQ(parts->Width(), whole->Width()) << f.what;
            EXPECT_EQ(parts->Height(), whole->Height()) << f.what;
            EXPECT_EQ(parts->Surface()->format->format, Uint32(SDL_PIXELFORMAT_RGBA32)) << f.what;
            EXPECT_TRUE(Pixels(parts) == Pixels(whole)) << f.what << " in " << chunk << "-byte parts";
        }
    }
}

TEST(PngStreamTest, BrokenFilesFailAsTheOneCallDecoderDoesAndHandOutNothing) {
    const std::string good = Encode(kFormats[1], 40, 30);
    std::string badData = good;
    badData[good.size() / 2] = char(badData[good.size() / 2] ^ 0x5a);  // inside the pixels: CRC / inflate error
    std::string badHeader = good;
    // The width follows 8 signature bytes and 8 bytes of chunk length and type, at bytes 16 to 19.
    // Setting the second of them turns 40 into 0x007f0028, or 8323112.
    badHeader[17] = 0x7f;  // a side far past the limit
    std::string truncated = good.substr(0, good.size() / 2);
    // An IEND chunk is 12 bytes: 4 of length, 4 of type, 4 of CRC and no data.
    std::string noEnd = good.substr(0, good.size() - 12);  // IEND cut off
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {Case{"damaged pixels", badData}, Case{"huge header", badHeader},
                          Case{"cut in half", truncated}, Case{"no end chunk", noEnd},
                          Case{"not a picture", std::string(64, 'x')}, Case{"empty", std::string()}}) {
        EXPECT_EQ(Sprite::Decode("p", c.bytes.data(), c.bytes.size()), nullptr) << c.what;
        PngStream stream("p", c.bytes.data(), c.bytes.size());
        // The cap ends the loop even if a broken stream kept asking for more.
        int steps = 0;
        while (stream.Step(64) && steps < 100000) ++steps;
        EXPECT_TRUE(stream.Failed()) << c.what;
        EXPECT_FALSE(stream.Done()) << c.what;
        EXPECT_EQ(stream.Take(), nullptr) << c.what;
        EXPECT_FALSE(stream.Step(64)) << c.what << ": a failed stream stays failed";
    }
}

TEST(PngStreamTest, OverFramesUnderADrivenClockTheDecodeSpreadsAndKeepsItsPixels) {
    const std::string bytes = Encode(kFormats[2], 300, 200);
    SpritePtr whole = Sprite::Decode("p", bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    World world;
    double now = 0;
    // Each reading moves the clock on by 0.001, so the time used depends on how often it is read
    // and not on the speed of the machine.
    world.SetWorkClock([&] { return now += 0.001; });
    SpritePtr shown;
    int frames = 0;
    // A lambda's captures live in the closure and not in the coroutine frame, so `body` has to
    // stay alive until the routine ends.
    auto body = [&]() -> Routine {
        FrameBudget budget(world, 0.003);
        PngStream stream("p", bytes.data(), bytes.size());
        // The stream is a local of the coroutine and keeps its progress while suspended. The
        // budget is checked only after a step, so every frame that resumes here gets some decoding
        // done.
        while (stream.Step(4096))
            if (budget.Spent()) co_await budget.NextFrame();
        shown = stream.Take();
    };
    world.routines().Start(&world, body());
    while (world.routines().Count() > 0 && frames < 1000) {
        EXPECT_EQ(shown, nullptr) << "nothing is shown before the picture is whole";
        world.Step(1 / 60.f);
        ++frames;
    }
    ASSERT_TRUE(shown);
    EXPECT_GT(frames, 2) << "the decode spread over frames";
    EXPECT_TRUE(Pixels(shown) == Pixels(whole));
}
