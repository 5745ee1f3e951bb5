// Checks a screenshot: it decodes, has the expected size and is not one flat colour.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <png.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: atelier_pngcheck FILE [W H]\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "%s: not a PNG (%s)\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: cannot decode (%s)\n", argv[1], image.message);
        return 1;
    }
    unsigned w = argc >= 4 ? unsigned(std::atoi(argv[2])) : 1080, h = argc >= 4 ? unsigned(std::atoi(argv[3])) : 1920;
    if (image.width != w || image.height != h) {
        std::fprintf(stderr, "%s: %ux%u, expected %ux%u\n", argv[1], image.width, image.height, w, h);
        return 1;
    }
    // A drawn scene has many colours; a blank or failed render has one or two.
    std::set<unsigned> colours;
    for (size_t i = 0; i + 3 < pixels.size() && colours.size() < 16; i += 4 * 97)
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    if (colours.size() < 3) {
        std::fprintf(stderr, "%s: looks blank (%zu colours)\n", argv[1], colours.size());
        return 1;
    }
    return 0;
}
