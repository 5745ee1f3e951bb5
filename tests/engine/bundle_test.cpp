// Bundles (zip archives of PNGs), the sprite library above them, and PNG writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <zip.h>

#include "engine/assets/Bundle.h"
#include "engine/assets/SpriteCache.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/picture/PictureWriter.h"
#include "engine/picture/PngWriter.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// RGBA32 means the bytes lie in memory as red, green, blue, alpha on any machine, which is what
// lets the tests read px[0] as red and px[3] as alpha. The tests either free the surface or hand
// it to a Sprite or a PictureWriter, and then leave it alone.
SDL_Surface* Solid(int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test opens it.
    std::ofstream(p, std::ios::binary) << bytes;
}

// A one-entry zip written byte by byte, so an entry can claim any size: `claimed` is the
// uncompressed size in both headers (in a zip64 extra field when `zip64`), `method` 0 is
// stored and 8 deflate (the data is then never inflated: the claim is refused first).
std::string RawZip(const std::string& name, const std::string& data, uint64_t claimed, bool zip64 = false,
                   uint16_t method = 0) {
    // This is the CRC-32 that zip uses, worked out bit by bit. 0u - (c & 1u) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is mixed in only for a set bit.
    auto crc32 = [](const std::string& d) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : d) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // Zip numbers are stored low byte first: 0x04034b50 in 4 bytes comes out as 50 4b 03 04, the
    // "PK" mark of a local header.
    auto put = [](std::string& out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t crc = crc32(data);
    const uint64_t comp = data.size();
    std::string extra;
    // The extra field has the tag 1, a length of 16, and then the uncompressed and compressed
    // sizes as 8 bytes each. The order is fixed by the format.
    if (zip64) {
        put(extra, 0x0001, 2);
        put(extra, 16, 2);
        put(extra, claimed, 8);
        put(extra, comp, 8);
    }
    // All ones in a 32-bit size field tells a reader to take the real size from the zip64 extra
    // field. A claim of 0xFFFFFFF0 stays below that mark and counts as a plain size.
    const uint32_t size32 = zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(claimed);
    const uint32_t comp32 = zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(comp);
    // The local header and the central directory entry share this run of fields. Writing both
    // through one function keeps their claims the same.
    auto common = [&](std::string& out) {
        put(out, zip64 ? 45 : 20, 2);  // version needed
        put(out, 0, 2);                // flags
        put(out, method, 2);
        put(out, 0, 2);                // time
        put(out, 0x21, 2);             // date: 1980-01-01
        put(out, crc, 4);
        put(out, comp32, 4);
        put(out, size32, 4);
        put(out, name.size(), 2);
        put(out, extra.size(), 2);
    };
    std::string zip;
    put(zip, 0x04034b50, 4);
    common(zip);
    zip += name + extra + data;
    // The end record needs the start and the length of the directory, so the position is noted
    // before the entry is written.
    const size_t cdStart = zip.size();
    put(zip, 0x02014b50, 4);
    put(zip, 20, 2);  // version made by
    common(zip);
    put(zip, 0, 2);   // comment length
    put(zip, 0, 2);   // disk
    put(zip, 0, 2);   // internal attributes
    put(zip, 0, 4);   // external attributes
    put(zip, 0, 4);   // local header offset
    zip += name + extra;
    const size_t cdSize = zip.size() - cdStart;
    // The end record: two disk numbers as one 4-byte zero, one entry on this disk and one in
    // total, the size and position of the directory, and an empty comment.
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);
    put(zip, 1, 2);
    put(zip, 1, 2);
    put(zip, cdSize, 4);
    put(zip, cdStart, 4);
    put(zip, 0, 2);
    return zip;
}

// A fresh assets folder per test, holding bundles built here with libzip.
class AssetsDir : public ::testing::Test {
protected:
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders. A folder left under the same name is emptied first.
    AssetsDir() : dir(fs::temp_directory_path() / ("atelier_bundle_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AssetsDir() override { fs::remove_all(dir); }

    // PNG bytes of a w x h picture of one colour.
    std::string Png(int w, int h, SDL_Color c) {
        SDL_Surface* s = Solid(w, h, c);
        fs::path tmp = dir / "tmp.png";
        EXPECT_TRUE(WritePng(tmp.string(), s));
        SDL_FreeSurface(s);
        std::string bytes = ReadFile(tmp);
        // WritePng only writes to a path, so the bytes take a detour through a file, which is
        // removed again to leave the folder as the test set it up.
        fs::remove(tmp);
        return bytes;
    }

    // Writes <dir>/bundles/<bundle>.bytes with the given entries (name -> bytes).
    fs::path MakeBundle(const std::string& bundle, const std::vector<std::pair<std::string, std::string>>& entries) {
        fs::path file = dir / "bundles" / (bundle + ".bytes");
        // A bundle name may contain a slash: "thumb/ui" becomes bundles/thumb/ui.bytes and needs
        // the folder thumb.
        fs::create_directories(file.parent_path());
        int err = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        EXPECT_NE(z, nullptr);
        for (auto& [name, bytes] : entries) {
            // libzip reads the buffer at close time, so it gets its own copy.
            void* copy = std::malloc(bytes.size());
            std::memcpy(copy, bytes.data(), bytes.size());
            // The final 1 hands the copy to libzip, which releases it with free(); that is why it
            // comes from malloc and is not freed here.
            zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
            EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
        }
        // libzip writes the archive on closing, so the file can be opened only after this.
        EXPECT_EQ(zip_close(z), 0);
        return file;
    }

    fs::path dir;
};

using BundleTest = AssetsDir;

TEST_F(BundleTest, ListsAndDecodesItsPictures) {
    fs::path file = MakeBundle("thumb/ui", {{"button.png", Png(6, 4, {255, 0, 0, 255})},
                                            {"star.png", Png(3, 3, {0, 0, 255, 128})},
                                            {"readme.txt", "not a picture"}});
    auto bundle = Bundle::Open(file.string());
    ASSERT_NE(bundle, nullptr);
    // Names come without their .png ending, and the text entry is left out.
    EXPECT_EQ(bundle->Names(), (std::vector<std::string>{"button", "star"}));
    EXPECT_TRUE(bundle->Has("star"));

    SpritePtr button = bundle->Load("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Name(), "button");
    EXPECT_EQ(button->Width(), 6);
    EXPECT_EQ(button->Height(), 4);
    // The raw byte checks below are only meaningful in this pixel layout.
    ASSERT_EQ(button->Surface()->format->format, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<const uint8_t*>(button->Surface()->pixels);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 255);

    SpritePtr star = bundle->Load("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(star->Surface()->pixels)[3], 128) << "alpha survives decoding";
}

TEST_F(BundleTest, ACacheMakesRoomForAPictureBeforeItIsDecoded) {
    fs::path file = MakeBundle("item/bg", {{"bg.png", Png(16, 16, {1, 2, 3, 255})}});
    auto bundle = Bundle::Open(file.string());
    ASSERT_NE(bundle, nullptr);
    const size_t one = 16 * 16 * 4;
    // A 16 x 16 picture takes 1024 bytes, so the budget is 1536. The idle one and the 4 x 4 one
    // (64 bytes) fit together at 1088, but another 1024 would make 2112.
    SpriteCache cache(one + one / 2);  // room for one such picture
    // The cache holds the only reference to this picture, so it may be dropped. The next one is
    // also held by the test, as a view would hold it.
    cache.Put("idle", std::make_shared<Sprite>("idle", Solid(16, 16, {9, 9, 9, 255})));
    SpritePtr shown = std::make_shared<Sprite>("shown", Solid(4, 4, {9, 9, 9, 255}));
    cache.Put("shown", shown);
    size_t bytesAtDecode = 0;
    Sprite::ObserveDecodes([&](std::string_view, size_t) { bytesAtDecode = cache.Bytes(); });
    SpritePtr bg = bundle->Load("bg", &cache);
    // The observer refers to local variables, so it has to be taken off before they go out of
    // scope.
    Sprite::ObserveDecodes(nullptr);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bytesAtDecode, 4u * 4 * 4) << "the idle picture went before the new one was decoded, the shown one stayed";
    EXPECT_EQ(cache.Find("idle"), nullptr);
    // The text is 33 bytes long, as much as a PNG signature and header chunk take (8 + 25), so it
    // has the length of a header but not the content.
    EXPECT_EQ(Sprite::DecodedBytes("not a picture at all, long enough", 33), 0u);
}

TEST_F(BundleTest, BadInputGivesNullNotACrash) {
    // One bad picture must not keep the bundle from opening; only loading that picture fails.
    fs::path file = MakeBundle("item/1", {{"1.png", Png(2, 2, {0, 255, 0, 255})}, {"broken.png", "\x89PNG garbage"}});
    auto bundle = Bundle::Open(file.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->Load("missing"), nullptr);
    EXPECT_EQ(bundle->Load("broken"), nullptr);

    WriteFile(dir / "bundles" / "corrupt.bytes", std::string(300, 'x'));
    EXPECT_EQ(Bundle::Open((dir / "bundles" / "corrupt.bytes").string()), nullptr);
    // The first local header takes 30 bytes and its name 5, so 40 bytes end inside the first
    // picture. The directory at the end of the archive, which is needed to open it, is gone.
    std::string truncated = ReadFile(file).substr(0, 40);
    WriteFile(dir / "bundles" / "truncated.bytes", truncated);
    EXPECT_EQ(Bundle::Open((dir / "bundles" / "truncated.bytes").string()), nullptr);
    EXPECT_EQ(Bundle::Open((dir / "nope.bytes").string()), nullptr);
}

TEST_F(BundleTest, EntriesClaimingMoreThanTheyCanHoldAreRefusedBeforeAllocating) {
    const std::string png = Png(2, 2, {0, 255, 0, 255});
    struct Case {
        const char* name;
        uint64_t claimed;
        bool zip64;
        uint16_t method;
        bool loads;
    };
    // The honest zip64 case shows that a refusal is about the size and not about the format.
    // Deflate reaches about 1032 to 1 at best, so 4 MiB would need some 4000 bytes of data, far
    // more than a 2 x 2 picture has.
    const Case cases[] = {
        {"honest", png.size(), false, 0, true},
        {"honestZip64", png.size(), true, 0, true},
        {"nearly4GB", 0xFFFFFFF0u, false, 0, false},
        {"zip64Exabyte", uint64_t(1) << 60, true, 0, false},
        {"storedClaimsMoreThanStored", png.size() + 1, false, 0, false},
        // Under the cap, but more than deflate could ever expand this little data to.
        {"deflateBeyondItsRatio", 4u << 20, false, 8, false},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "bundles" / (std::string(c.name) + ".bytes");
        WriteFile(file, RawZip("p.png", png, c.claimed, c.zip64, c.method));
        auto bundle = Bundle::Open(file.string());
        // The archive opens whatever an entry claims; the claim is judged when the picture is
        // loaded.
        ASSERT_NE(bundle, nullptr) << c.name;
        SpritePtr sprite = bundle->Load("p");
        EXPECT_EQ(sprite != nullptr, c.loads) << c.name;
    }
}

TEST_F(BundleTest, AnEntryFailingItsChecksumIsRefused) {
    // A damaged download: the picture inside is whole, but the archive's checksum for it
    // (in both headers, so the archive itself still opens) does not match.
    const std::string png = Png(2, 2, {0, 255, 0, 255});
    std::string zip = RawZip("p.png", png, png.size());
    // The checksum lies 14 bytes into the local header (4 for the mark and five 2-byte fields) and
    // 16 bytes into the directory entry, which has one more 2-byte field in front. Flipping the
    // same byte in both keeps the two headers in agreement.
    for (size_t at : {size_t(14), zip.find("PK\x01\x02") + 16}) zip[at] = static_cast<char>(zip[at] ^ 0x5A);
    WriteFile(dir / "bundles" / "damaged.bytes", zip);
    auto bundle = Bundle::Open((dir / "bundles" / "damaged.bytes").string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->Load("p"), nullptr);
}

TEST_F(BundleTest, PicturesLongerThanTheSideLimitAreRefusedBeforeDecoding) {
    // The decoder allocates from the header's size, so the side limit is what stops a tiny
    // file from asking for gigabytes; a real picture just past it shows the limit is checked.
    const int max = static_cast<int>(Sprite::kMaxSide);
    // The limit itself still loads and one pixel more does not, for width and height alike. The
    // other side is 1, which keeps the test pictures small in memory.
    for (auto [w, h, loads] : {std::tuple{max, 1, true}, {max + 1, 1, false}, {1, max + 1, false}}) {
        std::string png = Png(w, h, {0, 255, 0, 255});
        EXPECT_EQ(Sprite::Decode("p", png.data(), png.size()) != nullptr, loads) << w << " x " << h;
    }
}

TEST_F(BundleTest, OnlyPngIsDecoded) {
    // Every picture of the game is a PNG; other formats the image library would read (its
    // SVG reader leaked on a fuzzer's input) are refused before any decoder sees them.
    SDL_Surface* s = Solid(2, 2, {0, 255, 0, 255});
    SDL_RWops* mem = SDL_RWFromFile((dir / "p.bmp").c_str(), "wb");
    // The final 1 makes SDL close the stream, so the file is complete when it is read back below.
    ASSERT_EQ(SDL_SaveBMP_RW(s, mem, 1), 0);
    SDL_FreeSurface(s);
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><rect width="2" height="2"/></svg>)";
    for (const std::string& bytes : {ReadFile(dir / "p.bmp"), svg}) {
        EXPECT_EQ(Sprite::Decode("p", bytes.data(), bytes.size()), nullptr) << bytes.substr(0, 2);
    }
    const std::string png = Png(2, 2, {0, 255, 0, 255});
    // A real PNG passes through the same call, so the refusals above are due to the format.
    EXPECT_NE(Sprite::Decode("p", png.data(), png.size()), nullptr);
}

TEST_F(BundleTest, PicturesWhoseChunksRunPastTheirDataAreRefused) {
    // The decoder's reader does not see the end of its data; a chunk claiming more than is
    // left had it loop on stale bytes for ever (a fuzzer's find: a bKGD of 8,287,554 bytes in
    // a 2 KB picture). Each decode runs in a child under an alarm, so a hang fails the case.
    const std::string png = Png(2, 2, {0, 255, 0, 255});
    // The header chunk has 4 bytes of length, 4 of type, 13 of data and 4 of checksum, 25 in all.
    const size_t afterHeader = 8 + 25;  // signature, IHDR
    // The literal is split after \x42 because the b of bKGD would be read as another hex digit.
    // The explicit length 8 is needed as the first byte is zero, which would otherwise end the
    // string at once. The real chunks follow, so only the claimed length is wrong.
    std::string hugeChunk = png.substr(0, afterHeader) + std::string("\x00\x7e\x75\x42" "bKGD", 8) + "\x00\x01";
    hugeChunk += png.substr(afterHeader);
    // The closing IEND chunk has no data and takes 4 + 4 + 4 = 12 bytes; the last case cuts off
    // exactly that.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"whole", png, true},
        {"chunkLongerThanTheData", hugeChunk, false},
        {"endsBeforeIEND", png.substr(0, png.size() - 12), false},
    };
    for (const auto& c : cases) {
        // The child reports the result through its exit code, 10 for decoded and 20 for refused. A
        // child ended by the alarm or by a crash dies from a signal and has no exit code, so it
        // matches neither.
        EXPECT_EXIT(
            {
                ::alarm(20);
                std::exit(Sprite::Decode("p", c.bytes.data(), c.bytes.size()) ? 10 : 20);
            },
            ::testing::ExitedWithCode(c.loads ? 10 : 20), "")
            << c.name;
    }
}

using SpriteLibraryTest = AssetsDir;

TEST_F(SpriteLibraryTest, ResolvesEveryReferenceForm) {
    MakeBundle("thumb/ui", {{"button.png", Png(5, 5, {1, 2, 3, 255})}});
    MakeBundle("item/1203", {{"1203.png", Png(7, 9, {1, 2, 3, 255})}});
    // A "res:" reference is looked up below the resources folder and leaves out the .png ending.
    WriteFile(dir / "resources" / "Sprite" / "mail.png", Png(4, 2, {1, 2, 3, 255}));
    SpriteLibrary lib(dir.string());

    SpritePtr button = lib.Resolve("thumb/ui:button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, lib.Get("thumb/ui", "button")) << "one sprite per (bundle, picture)";
    EXPECT_EQ(button, lib.Get("Thumb/UI", "button")) << "bundle paths are case-insensitive";
    // Without a colon, the last part of the bundle path is also the name of the picture.
    SpritePtr item = lib.Resolve("item/1203");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Width(), 7);
    SpritePtr mail = lib.Resolve("res:Sprite/mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->Name(), "mail");
    EXPECT_EQ(mail, lib.Resolve("res:Sprite/mail"));

    // Empty references, unknown bundles or pictures, and paths that climb upwards or start at the
    // root must all give null.
    for (const char* bad : {"", "thumb/ui:nothing", "nobundle/x", "res:Sprite/none", "../thumb/ui:button",
                            "res:../bundles/thumb/ui", "/etc/passwd:x"})
        EXPECT_EQ(lib.Resolve(bad), nullptr) << bad;
}

TEST_F(SpriteLibraryTest, ClearForgetsAndOptionallyUnloads) {
    MakeBundle("thumb/ui", {{"button.png", Png(5, 5, {1, 2, 3, 255})}});
    SpriteLibrary lib(dir.string());
    SpritePtr kept = lib.Get("thumb/ui", "button");
    ASSERT_NE(kept, nullptr);
    // Clear(false) makes the library forget its sprites without touching them, so the one held
    // here keeps its pixels and the next Get builds a new object.
    lib.Clear(false);
    EXPECT_FALSE(kept->IsUnloaded());
    SpritePtr fresh = lib.Get("thumb/ui", "button");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept) << "a cleared library loads again";

    // The version is read before the clearing, because the check below compares the two.
    unsigned version = fresh->Version();
    // The library now holds only fresh. The sprite in kept was forgotten by the first clearing, so
    // this call cannot reach it.
    lib.Clear(true);
    EXPECT_TRUE(fresh->IsUnloaded());
    EXPECT_EQ(fresh->Surface(), nullptr);
    EXPECT_NE(fresh->Version(), version) << "renderers see the change";
    EXPECT_FALSE(kept->IsUnloaded()) << "only sprites the library still held";
    SpritePtr again = lib.Get("thumb/ui", "button");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsUnloaded());
}

TEST_F(SpriteLibraryTest, BundleAddedAfterAMissStaysMissedUntilCleared) {
    // The library is created before the bundle exists, and the first Get records the miss. Adding
    // the file changes nothing until Clear drops that record.
    SpriteLibrary lib(dir.string());
    EXPECT_EQ(lib.Get("late", "x"), nullptr);
    MakeBundle("late", {{"x.png", Png(2, 2, {1, 2, 3, 255})}});
    EXPECT_EQ(lib.Get("late", "x"), nullptr) << "a miss is remembered, so it is not searched every frame";
    lib.Clear(false);
    EXPECT_NE(lib.Get("late", "x"), nullptr);
}

TEST_F(AssetsDir, ACroppedPictureTakesItsFrameOnlyFromAPlacementThatFits) {
    // The placement reads x, y, frame width, frame height, and the picture is 6 x 4. "4 2 20 10"
    // fits, as 4 + 6 is at most 20 and 2 + 4 at most 10; "16 2 20 10" does not, as 16 + 6 = 22. A
    // refused placement leaves the picture at its own size with offset 0.
    struct Case {
        const char* name;
        std::string crop;  // "" : no placement entry
        int width, height, offsetX;
        bool cropped;
    } cases[] = {
        {"fits", "4 2 20 10\n", 20, 10, 4, true},
        {"none", "", 6, 4, 0, false},
        {"garbage", "four numbers", 6, 4, 0, false},
        {"part outside the frame", "16 2 20 10", 6, 4, 0, false},
        {"negative", "-1 0 20 10", 6, 4, 0, false},
        {"out of range", "4 2 99999999999999999999 10", 6, 4, 0, false},
        {"too large", std::string(100, '1'), 6, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> entries{{"p.png", Png(6, 4, {1, 2, 3, 255})}};
        if (!c.crop.empty()) entries.push_back({"p.crop", c.crop});
        fs::path file = MakeBundle("item/p", entries);
        auto bundle = Bundle::Open(file.string());
        ASSERT_NE(bundle, nullptr);
        SpritePtr s = bundle->Load("p");
        ASSERT_NE(s, nullptr) << "the pixels load either way";
        EXPECT_EQ(s->Width(), c.width);
        EXPECT_EQ(s->Height(), c.height);
        EXPECT_EQ(s->OffsetX(), c.offsetX);
        EXPECT_EQ(s->IsCropped(), c.cropped);
        // Width() reports the frame, while the surface keeps only the 6 pixels that were stored.
        EXPECT_EQ(s->Surface()->w, 6);
    }
}

using PngTest = AssetsDir;

TEST_F(PngTest, WrittenFilesReadBackWithTheirSizeAndPixels) {
    SDL_Surface* s = Solid(7, 5, {10, 200, 30, 255});
    SDL_Rect corner{0, 0, 1, 1};
    // One corner pixel differs from the rest in colour and alpha. Red 250 against blue 0 shows up
    // swapped channels, and the second pixel checks that the fill starts right after it.
    SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 250, 0, 0, 100));
    // Byte orders the encoder takes as they are, and one it converts first.
    struct { Uint32 format; bool alpha; } cases[] = {
        {SDL_PIXELFORMAT_RGBA32, true}, {SDL_PIXELFORMAT_RGBA32, false}, {SDL_PIXELFORMAT_BGRA32, true},
        {SDL_PIXELFORMAT_BGRA32, false}, {SDL_PIXELFORMAT_RGB24, false}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + (c.alpha ? " with alpha" : " without"));
        SDL_Surface* source = SDL_ConvertSurfaceFormat(s, c.format, 0);
        fs::path file = dir / (c.alpha ? "rgba.png" : "rgb.png");
        ASSERT_TRUE(WritePng(file.string(), source, c.alpha));
        SDL_FreeSurface(source);
        SDL_Surface* back = IMG_Load(file.c_str());
        ASSERT_NE(back, nullptr) << IMG_GetError();
        EXPECT_EQ(back->w, 7);
        EXPECT_EQ(back->h, 5);
        EXPECT_EQ(back->format->BytesPerPixel, c.alpha ? 4 : 3);
        // The loaded surface has 3 or 4 bytes a pixel, so it is converted to one layout before the
        // bytes are read.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
        auto* px = static_cast<const uint8_t*>(rgba->pixels);
        EXPECT_EQ(px[0], 250);
        EXPECT_EQ(px[2], 0);
        // Writing without alpha drops the value 100 and leaves the colour as it was; the pixel
        // reads back opaque.
        EXPECT_EQ(px[3], c.alpha ? 100 : 255);
        EXPECT_EQ(px[4 + 0], 10);
        EXPECT_EQ(px[4 + 1], 200);
        EXPECT_EQ(px[4 + 2], 30);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(back);
    }
    SDL_FreeSurface(s);
}

// Noise in every channel, so each byte of the filtered rows counts: libpng (which checks
// every chunk's CRC and the stream's checksum) reads back exactly what was written, for both
// byte orders, with and without alpha, a row wider than any buffer and a single pixel.
// A picture with alpha whose every pixel is opaque is stored without it; one see-through
// pixel, the very last, keeps it.
TEST_F(PngTest, LibpngReadsBackEveryPixelOfWhatTheGameWrites) {
    // Noise puts random values in the alpha too, Opaque sets it to 255 throughout, and
    // OpaqueButLast lowers just the final pixel to 254.
    enum Alpha { Noise, Opaque, OpaqueButLast };
    struct { int w, h; Uint32 format; bool alpha; Alpha a = Noise; } cases[] = {
        {37, 23, SDL_PIXELFORMAT_RGBA32, true}, {37, 23, SDL_PIXELFORMAT_BGRA32, true},
        {37, 23, SDL_PIXELFORMAT_RGBA32, false}, {37, 23, SDL_PIXELFORMAT_BGRA32, false},
        {3000, 3, SDL_PIXELFORMAT_RGBA32, false}, {1, 1, SDL_PIXELFORMAT_RGBA32, true},
        {37, 23, SDL_PIXELFORMAT_RGBA32, true, Opaque}, {37, 23, SDL_PIXELFORMAT_BGRA32, true, Opaque},
        {37, 23, SDL_PIXELFORMAT_BGRA32, true, OpaqueButLast}};
    uint32_t seed = 12345;
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + SDL_GetPixelFormatName(c.format) +
                     (c.alpha ? " with alpha" : " without"));
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w * 4; ++x) {
                // The sequence wraps at 32 bits and starts from a fixed seed, so each run tests
                // the same bytes. The top byte is taken because the low bits of such a generator
                // repeat quickly.
                seed = seed * 1664525u + 1013904223u;
                static_cast<uint8_t*>(source->pixels)[y * source->pitch + x] =
                    c.a != Noise && x % 4 == 3 ? 255 : uint8_t(seed >> 24);
            }
        // Alpha is the fourth byte in both byte orders, so the last byte of the last row is the
        // alpha of the last pixel: at 37 x 23 that is row 22, byte 147. Rows start a pitch apart.
        if (c.a == OpaqueButLast) static_cast<uint8_t*>(source->pixels)[(c.h - 1) * source->pitch + c.w * 4 - 1] = 254;
        fs::path file = dir / "noise.png";
        ASSERT_TRUE(WritePng(file.string(), source, c.alpha));
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << image.message;
        // At this point the format still tells what the file stores. It has to be checked before
        // the next line replaces it with the wanted output format.
        EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, c.alpha && c.a != Opaque ? PNG_FORMAT_FLAG_ALPHA : 0u);
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
        ASSERT_EQ(int(image.width), c.w);
        ASSERT_EQ(int(image.height), c.h);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < 4; ++k) {
                    // A picture written without alpha reads back as 255, whatever the source had
                    // there. The source rows are addressed by pitch, while libpng's output is
                    // packed.
                    const uint8_t want = k == 3 && !c.alpha ? 255 : static_cast<uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + k];
                    // Mismatches are added up, so a bad file gives one failure and not thousands.
                    wrong += back[size_t(y * c.w + x) * 4 + size_t(k)] != want;
                }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(source);
    }
}

TEST_F(PngTest, FailuresLeaveNoFileBehind) {
    SDL_Surface* s = Solid(2, 2, {1, 2, 3, 255});
    EXPECT_FALSE(WritePng((dir / "no" / "such" / "dir.png").string(), s));
    EXPECT_FALSE(WritePng((dir / "null.png").string(), nullptr));
    fs::create_directories(dir / "taken.png");  // a folder where the file should go
    EXPECT_FALSE(WritePng((dir / "taken.png").string(), s));
    // A failed write must not leave its partial file next to the folder that has the wanted name.
    EXPECT_FALSE(fs::exists(dir / "taken.png.part"));
    EXPECT_FALSE(fs::exists(dir / "null.png"));
    SDL_FreeSurface(s);
}

TEST(SpriteCacheTest, OverTheBudgetTheLeastRecentPicturesNobodyHoldsGoFirst) {
    auto picture = [](const char* name) { return std::make_shared<Sprite>(name, Solid(16, 16, {1, 2, 3, 255})); };
    const size_t one = 16 * 16 * 4;
    SpriteCache cache(3 * one);
    SpritePtr shown = picture("shown");
    cache.Put("shown", shown);  // the oldest, but on screen
    cache.Put("old", picture("old"));
    cache.Put("recent", picture("recent"));
    // A null picture records a known miss and takes no bytes, so the three pictures still fill the
    // budget exactly.
    cache.Put("missing", nullptr);
    // Find also marks a picture as recently used, which leaves "recent" as the oldest one that
    // only the cache holds.
    ASSERT_NE(cache.Find("old"), nullptr);  // now more recent than "recent"
    cache.Put("new", picture("new"));
    EXPECT_EQ(cache.Find("recent"), nullptr) << "the least recently asked-for idle picture goes";
    ASSERT_NE(cache.Find("shown"), nullptr);
    // Find returns a pointer to the cached entry: null for an unknown key, and a pointer to a null
    // sprite for a known miss. That is why the value is read through a second step.
    EXPECT_EQ(*cache.Find("shown"), shown) << "a picture on screen stays";
    EXPECT_NE(cache.Find("old"), nullptr);
    EXPECT_NE(cache.Find("new"), nullptr);
    ASSERT_NE(cache.Find("missing"), nullptr) << "a known-missing picture is remembered";
    EXPECT_EQ(cache.Bytes(), 3 * one);
    // The budget has room for one picture but both are held outside the cache, so it may go over
    // and drops neither.
    SpriteCache tight(one);
    SpritePtr a = picture("a"), b = picture("b");
    tight.Put("a", a);
    tight.Put("b", b);
    EXPECT_NE(tight.Find("a"), nullptr) << "pictures on screen are kept even over the budget";
    EXPECT_NE(tight.Find("b"), nullptr);
}

TEST(SpriteCacheTest, PicturesNoViewHoldsStayDecodedWithinTheBudget) {
    auto picture = [](const char* name) { return std::make_shared<Sprite>(name, Solid(16, 16, {1, 2, 3, 255})); };
    const size_t one = 16 * 16 * 4;
    SpriteCache cache(2 * one);
    {
        // These three references stand in for views. When the block ends the cache holds the last
        // ones, and 3072 bytes are then over the budget of 2048.
        SpritePtr a = picture("a"), b = picture("b"), c = picture("c");
        cache.Put("a", a);
        cache.Put("b", b);
        cache.Put("c", c);  // over the budget, but all three on screen
        EXPECT_EQ(cache.Count(), 3u);
        ASSERT_NE(cache.Find("a"), nullptr);  // "b" is now the least recently asked for
    }  // the views are gone
    // With a asked for last, the order from oldest is b, c, a. Dropping b alone brings the total
    // back to 2048.
    cache.ReleaseUnused();
    EXPECT_EQ(cache.Find("b"), nullptr) << "the least recently used idle picture goes first";
    EXPECT_NE(cache.Find("a"), nullptr) << "idle pictures within the budget stay decoded";
    EXPECT_NE(cache.Find("c"), nullptr);
    EXPECT_EQ(cache.Bytes(), 2 * one);
}

TEST(SpriteCacheTest, LargePicturesGoBeforeSmallOnesUntilTheSmallOnesAreLongUnused) {
    auto picture = [](const char* name, int side) { return std::make_shared<Sprite>(name, Solid(side, side, {1, 2, 3, 255})); };
    const size_t small = 32 * 32 * 4, large = 64 * 64 * 4;
    // A small picture takes 4096 bytes and a large one 16384, so both small ones and one large one
    // fill the budget exactly. From the second round on something has to go, and the stale one
    // alone would free too little.
    SpriteCache cache(2 * small + large);
    cache.Put("stale", picture("stale", 32));
    cache.Put("asked", picture("asked", 32));
    // A value of -1 means the stale picture is still there. With it the cache has three entries,
    // without it two: the asked one and the newest large one.
    int staleWentAt = -1;
    for (int round = 0; round < 12; ++round) {
        ASSERT_NE(cache.Find("asked"), nullptr) << "a small picture asked for every round stays, round " << round;
        const std::string name = "large" + std::to_string(round);
        cache.Put(name, picture(name.c_str(), 64));
        EXPECT_NE(cache.Find(name), nullptr) << "the newest large picture fits beside the small ones";
        // Counted, not looked up: a lookup would make the stale picture recent again.
        if (staleWentAt < 0 && cache.Count() == 2) staleWentAt = round;
        EXPECT_LE(cache.Bytes(), 2 * small + large);
    }
    // The first rounds let older large pictures go rather than the stale small one (the
    // least recently used); once enough have gone, it goes too.
    EXPECT_GE(staleWentAt, 2);
    EXPECT_NE(staleWentAt, -1) << "a picture never asked for again does not stay forever";
}

TEST(SpriteCacheTest, MakingRoomReleasesIdlePicturesUntilTheNeedFitsInTheBudget) {
    auto picture = [](const char* name) { return std::make_shared<Sprite>(name, Solid(16, 16, {1, 2, 3, 255})); };
    const size_t one = 16 * 16 * 4;
    SpriteCache cache(4 * one);
    SpritePtr shown = picture("shown");
    cache.Put("shown", shown);
    for (const char* name : {"a", "b", "c"}) cache.Put(name, picture(name));
    // Only the picture that the test also holds counts as held; the other three belong to the
    // cache alone.
    EXPECT_EQ(cache.HeldBytes(), one);
    // The cache is full at 4 pictures, so room for one more means dropping exactly one.
    cache.MakeRoom(one);
    EXPECT_EQ(cache.Bytes(), 3 * one) << "one idle picture went, the oldest";
    EXPECT_EQ(cache.Find("a"), nullptr);
    // This need can never fit. The call still has to return once nothing idle is left.
    cache.MakeRoom(10 * one);  // more than the budget: every idle picture goes
    EXPECT_EQ(cache.Bytes(), one);
    ASSERT_NE(cache.Find("shown"), nullptr) << "a picture on screen stays";
    EXPECT_EQ(*cache.Find("shown"), shown);
}

TEST(SpriteCacheTest, ReleasingOnlyTheGivenKeysLeavesTheOthersHeld) {
    // The budget of 1 MiB is far above two tiny pictures, so nothing here goes for lack of room.
    SpriteCache cache(1 << 20);
    SpritePtr mine = std::make_shared<Sprite>("mine", Solid(4, 4, {1, 2, 3, 255}));
    SpritePtr theirs = std::make_shared<Sprite>("theirs", Solid(4, 4, {1, 2, 3, 255}));
    cache.Put("mine", mine);
    cache.Put("theirs", theirs);
    const std::set<std::string, std::less<>> only{"mine"};
    // The set limits the release to its keys. Its std::less<> allows a lookup with other text
    // types without building a std::string.
    cache.Release(true, &only);
    EXPECT_TRUE(mine->IsUnloaded());
    EXPECT_FALSE(theirs->IsUnloaded()) << "a picture another loader handed out keeps showing";
    ASSERT_NE(cache.Find("theirs"), nullptr);
    EXPECT_EQ(*cache.Find("theirs"), theirs);
}

TEST(SpriteCacheTest, ReleasingEmptiesHeldPicturesButKeepsTheirPixelsForTheNextRequest) {
    SpriteCache cache(4 * 16 * 16 * 4);
    // The sprite takes over this surface. The plain pointer is kept only to recognise the same
    // pixels later.
    SDL_Surface* pixels = Solid(16, 8, {9, 8, 7, 255});
    SpritePtr shown = std::make_shared<Sprite>("shown", pixels);
    // The 16 x 8 picture at offset (2, 1) reaches 18 and 9, inside the 20 x 10 frame.
    ASSERT_TRUE(shown->SetFrame(20, 10, 2, 1));
    cache.Put("shown", shown);
    cache.Put("missing", nullptr);
    struct Case { bool unloadHeld; bool emptied; };
    // The keeping case has to run first, since the second one empties the sprite. After that the
    // cache must answer with a new sprite that has the old surface, name and frame.
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.unloadHeld ? "unload held" : "keep held");
        const unsigned version = shown->Version();
        cache.Release(c.unloadHeld);
        EXPECT_EQ(shown->IsUnloaded(), c.emptied) << "the view holding it shows nothing only when asked";
        EXPECT_EQ(shown->Version() != version, c.emptied) << "renderers see the change";
        EXPECT_EQ(cache.Find("missing"), nullptr) << "a known miss is looked for again";
        const SpritePtr* again = cache.Find("shown");
        ASSERT_NE(again, nullptr);
        ASSERT_NE(*again, nullptr);
        EXPECT_EQ(*again == shown, !c.emptied);
        EXPECT_EQ((*again)->Surface(), pixels) << "the same pixels, not decoded again";
        EXPECT_EQ((*again)->Name(), "shown");
        EXPECT_EQ((*again)->Width(), 20);
        EXPECT_EQ((*again)->Height(), 10);
        EXPECT_EQ((*again)->OffsetX(), 2);
        EXPECT_EQ((*again)->OffsetY(), 1);
        EXPECT_TRUE((*again)->IsCropped());
    }
}

// The jobs outlive the writer, so their results can be read after it is gone. Its destructor has
// to work through the queue first, which is why Done() is expected without any waiting.
TEST_F(PngTest, TheWriterFinishesEveryQueuedPictureBeforeItGoes) {
    std::vector<PictureWriter::JobPtr> jobs;
    {
        PictureWriter writer;
        for (int i = 0; i < 3; ++i)
            jobs.push_back(writer.Write((dir / ("p" + std::to_string(i) + ".png")).string(), Solid(64, 48, {1, 2, 3, 255}), false));
        // The folder does not exist, so this job must end as done but not ok, without holding up
        // the others.
        jobs.push_back(writer.Write((dir / "missing" / "p.png").string(), Solid(4, 4, {1, 2, 3, 255}), false));
    }  // gone at once, with pictures still queued
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(jobs[size_t(i)]->Path());
        EXPECT_TRUE(jobs[size_t(i)]->Done());
        EXPECT_EQ(jobs[size_t(i)]->Ok(), i < 3);
        EXPECT_EQ(fs::exists(jobs[size_t(i)]->Path()), i < 3);
    }
    // A file that exists could still be incomplete, so the last good one is decoded as well.
    SDL_Surface* back = IMG_Load(jobs[2]->Path().c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 64);
    SDL_FreeSurface(back);
}

}  // namespace
}  // namespace engine
