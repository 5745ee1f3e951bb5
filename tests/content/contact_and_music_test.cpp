// The contact panel's data and icons, and the background music file.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "content/shipped_world.h"

namespace {

// Record lines of a line-per-record text (first and last lines skipped).
std::vector<nlohmann::json> RecordLines(const std::string& resource) {
    std::vector<std::string> lines;
    std::stringstream s(ReadFile(ShippedAssets() + "/resources/" + resource + ".txt"));
    // A last line without a newline is still read, while a final newline adds no empty line.
    for (std::string l; std::getline(s, l, '\n');) lines.push_back(l);
    std::vector<nlohmann::json> out;
    // Writing i + 1 < size, and not i < size - 1, keeps an empty file out of the loop: the size is
    // unsigned and 0 - 1 would wrap to a huge number.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string l = lines[i];
        while (!l.empty() && (l.back() == ',' || l.back() == '\r' || l.back() == ' ')) l.pop_back();
        // A line that is not valid JSON throws here and fails the calling test.
        if (!l.empty()) out.push_back(nlohmann::json::parse(l));
    }
    return out;
}

TEST(ContactData, EveryLanguageGroupShowsRowsWithIconsAndWorkingTaps) {
    auto rows = RecordLines("Data/commune");
    std::map<int, int> shown;  // country -> rows that pass the panel's filters
    for (const auto& r : rows) {
        int country = r.at("country").get<int>();
        ASSERT_TRUE(country >= 1 && country <= 3) << r.dump();
        std::string icon = r.at("icon").get<std::string>();
        EXPECT_TRUE(std::filesystem::exists(ShippedAssets() + "/resources/Sprite/" + icon + ".png")) << icon;
        bool link = r.at("formLink").get<bool>();
        // A missing arriveLink is read as empty text, whereas at() throws for a missing key.
        std::string address = r.value("arriveLink", "");
        if (link) {
            // rfind from position 0 can match only at the very start, so it serves as a prefix
            // test.
            EXPECT_EQ(address.rfind("https://", 0), 0u) << "link row without a web address: " << r.dump();
        }
        EXPECT_FALSE(r.at("linkName").get<std::string>().empty()) << r.dump();
        // A link row without an address is not counted as shown, nor is a row with a locaGame
        // other than 0.
        if (r.at("locaGame").get<int>() == 0 && (!link || !address.empty())) ++shown[country];
    }
    // A country without rows gets a 0 from the map's operator[], so it fails with a message.
    for (int country : {1, 2, 3}) EXPECT_GT(shown[country], 0) << "country " << country << " shows nothing";
}

TEST(ContactData, CopyToastTextExistsInEveryContactLanguage) {
    for (const char* file : {"Data/language_English", "Data/language_Chinese", "Data/language_ChineseTraditional"}) {
        bool found = false;
        for (const auto& r : RecordLines(file)) {
            // The result is set anew for each row with this ID, so of several the last one
            // decides.
            if (r.at("ID").get<int>() == 9090) found = !r.at("text").get<std::string>().empty();
        }
        EXPECT_TRUE(found) << file;
    }
}

// A parsed PCM WAV file.
struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// Walks the chunks and picks out "fmt " and "data". Bytes without a RIFF/WAVE header give a Wav
// with format 0, which the caller's first check rejects.
Wav ReadWav(const std::string& bytes) {
    Wav w;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        std::string id = bytes.substr(pos, 4);
        uint32_t len;
        std::memcpy(&len, bytes.data() + pos + 4, 4);
        const char* body = bytes.data() + pos + 8;
        // A chunk that claims more bytes than are left ends the walk before anything is copied
        // from it.
        if (pos + 8 + len > bytes.size()) break;
        if (id == "fmt ") {
            std::memcpy(&w.format, body, 2);
            std::memcpy(&w.channels, body + 2, 2);
            std::memcpy(&w.rate, body + 4, 4);
            // The bit depth follows format (2), channels (2), rate (4), byte rate (4) and block
            // align (2), thus at offset 14.
            std::memcpy(&w.bits, body + 14, 2);
        } else if (id == "data") {
            w.samples.resize(len / 2);
            std::memcpy(w.samples.data(), body, w.samples.size() * 2);
        }
        // Chunks start on even offsets: a length of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos += 8 + len + (len & 1);
    }
    return w;
}

TEST(Music, IsAnAudibleSeamlessLoopInTheMixerFormat) {
    Wav w = ReadWav(ReadFile(ShippedAssets() + "/audio/bgm.wav"));
    ASSERT_EQ(w.format, 1);  // PCM
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 16);
    // With one channel, samples divided by rate are seconds, so 20 s need 441000 samples.
    double seconds = double(w.samples.size()) / 22050.0;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 30.0);

    double sum = 0;
    int peak = 0, biggestStep = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        sum += double(w.samples[i]) * w.samples[i];
        // Widened to int first, since the absolute value of -32768 does not fit into 16 bits.
        peak = std::max(peak, std::abs(int(w.samples[i])));
        if (i) biggestStep = std::max(biggestStep, std::abs(w.samples[i] - w.samples[i - 1]));
    }
    double rms = std::sqrt(sum / double(w.samples.size()));
    EXPECT_GT(rms, 1000.0) << "too quiet to hear";
    EXPECT_LT(peak, 32767) << "clipped";
    // Looping jumps from the last sample to the first: that step must be no louder than the
    // tune's own steps, or every loop clicks.
    int seam = std::abs(w.samples.front() - w.samples.back());
    EXPECT_LE(seam, biggestStep);
}

}  // namespace
