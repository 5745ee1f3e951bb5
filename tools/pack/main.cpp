// atelier_pack: rasterises every entry of the given manifests and writes one zip per bundle.
#include <map>
#include <optional>
#include <set>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "BundleWriter.h"
#include "Manifest.h"
#include "Rasterise.h"

// Runs the whole pack in two phases. The first reads the manifests, rasterises each entry and
// collects the PNG bytes in memory by output path; the second writes each bundle and loose picture
// once. Collecting first matters because entries of one bundle may be spread over several
// manifests, while WriteBundle replaces the whole zip. Errors do not stop the run: what succeeded
// is still written, and the exit code is 1.
int main(int argc, char** argv) {
    CLI::App app{"Packs generator manifests into picture bundles"};
    std::filesystem::path outDir;
    std::vector<std::filesystem::path> manifests;
    app.add_option("--out", outDir, "assets directory that receives bundles/ and resources/")->required();
    app.add_option("manifests", manifests, "manifest.json files")->required();
    CLI11_PARSE(app, argc, argv);

    std::map<std::filesystem::path, pack::BundlePictures> bundles;  // output path -> pictures
    std::map<std::filesystem::path, std::vector<std::uint8_t>> loose;
    // Uses the same keys as bundles, so a picture's placement ends up in the same zip as the
    // picture.
    std::map<std::filesystem::path, pack::BundlePictures> placements;  // "<picture>.crop" entries
    bool failed = false;
    for (const auto& manifest : manifests) {
        const auto entries = pack::ReadManifest(manifest);
        if (!entries) {
            // A rejected manifest contributes nothing, but the others are still packed.
            failed = true;
            continue;
        }
        for (const auto& entry : *entries) {
            const auto relative = *pack::OutputPathFor(entry.bundle);  // validated by ReadManifest
            // Item pictures (dress layers, room pieces) are stored cropped to what shows.
            const bool crop = entry.bundle.starts_with("item/");
            // The width and height are those of the full frame, even when the stored picture comes
            // out smaller.
            auto raster = pack::RasteriseSvgCropped(entry.svg, entry.width, entry.height, crop);
            if (!raster) {
                failed = true;
                continue;
            }
            auto png = std::make_optional(std::move(raster->png));
            // Loose pictures have no zip to hold a placement. Their "res:" prefix never matches
            // "item/", so they are not cropped either.
            if (pack::IsLooseResource(entry.bundle)) {
                loose[outDir / relative] = std::move(*png);
                continue;
            }
            auto& pictures = bundles[outDir / relative];
            // A repeated name marks the run as failed, and the later picture replaces the earlier
            // one. The check also works across manifests that feed the same bundle.
            if (pictures.contains(entry.picture)) {
                spdlog::error("{}: picture '{}' appears twice in bundle '{}'", manifest.string(), entry.picture,
                              entry.bundle);
                failed = true;
            }
            pictures[entry.picture] = std::move(*png);
            if (raster->placed) {
                const auto& c = *raster->placed;
                // Placement is one line of text, x y frameWidth frameHeight, for example "100 50
                // 540 960".
                std::string text = std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.frameWidth) +
                                   " " + std::to_string(c.frameHeight) + "\n";
                placements[outDir / relative][entry.picture] = std::vector<std::uint8_t>(text.begin(), text.end());
            }
        }
    }
    // Looking up a bundle without cropped pictures gives an empty map, so no ".crop" entries are
    // written. The |= always evaluates its right side, so an earlier failure does not skip later
    // bundles.
    for (const auto& [path, pictures] : bundles) failed |= !pack::WriteBundle(path, pictures, placements[path]);
    for (const auto& [path, bytes] : loose) failed |= !pack::WriteFileAtomically(path, bytes);
    spdlog::info("atelier_pack: {} bundles, {} loose pictures{}", bundles.size(), loose.size(),
                 failed ? " (with errors)" : "");
    return failed ? 1 : 0;
}
