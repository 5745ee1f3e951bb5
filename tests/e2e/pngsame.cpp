// Compares a region of two screenshots pixel for pixel: exit 0 when they match.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <png.h>

// The begin call reads the header and the finish call the pixels. Asking for RGBA gives 4 bytes a
// pixel whatever the file stores, so files with different colour types can still be compared. The
// buffer can be sized only after the format is set.
static bool Load(const char* file, png_image& image, std::vector<unsigned char>& pixels) {
    image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) return false;
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

// The exit code is 0 for a match, 1 for a different size or different pixels, and 2 for bad
// arguments, an unreadable file or a region outside the picture.
int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: atelier_pngsame A B X Y W H\n");
        return 2;
    }
    png_image a{}, b{};
    std::vector<unsigned char> pa, pb;
    if (!Load(argv[1], a, pa) || !Load(argv[2], b, pb)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "sizes differ: %ux%u and %ux%u\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    const long x0 = std::atol(argv[3]), y0 = std::atol(argv[4]), w = std::atol(argv[5]), h = std::atol(argv[6]);
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > long(a.width) || y0 + h > long(a.height)) {
        std::fprintf(stderr, "region %ld %ld %ld %ld is not inside %ux%u\n", x0, y0, w, h, a.width, a.height);
        return 2;
    }
    long differing = 0;
    for (long y = y0; y < y0 + h; ++y)
        for (long x = x0; x < x0 + w; ++x) {
            // Rows are packed without padding: at width 1080, pixel (2, 1) starts at (1080 + 2) *
            // 4 = 4328.
            const size_t i = (size_t(y) * a.width + size_t(x)) * 4;
            for (int c = 0; c < 4; ++c)
                if (pa[i + c] != pb[i + c]) {
                    ++differing;
                    // One differing channel settles it, so the total counts pixels and not bytes.
                    break;
                }
        }
    if (differing) {
        std::fprintf(stderr, "%ld pixels differ in the region\n", differing);
        return 1;
    }
    return 0;
}
