// The banner shows only when the game wants it and it has loaded; a banner that loads
// while unwanted is hidden at once.
#include "AdsWorld.h"

struct BannerCase {
    const char* name;
    std::string script;  // 's' ShowBanner, 'h' HideBanner, 'l' the service reports the load
    int serviceShows;
    int serviceHides;
};

class Banner : public AdsWorld, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, ServiceIsAskedToDisplayOnlyWhenWantedAndLoaded) {
    InstallProvider();
    for (char c : GetParam().script) {
        if (c == 's') ads().AdsInstance->ShowBanner(1);
        if (c == 'h') ads().AdsInstance->HideBanner();
        if (c == 'l') sdk->BannerLoads();
    }
    EXPECT_EQ(sdk->bannerShowCalls, GetParam().serviceShows);
    EXPECT_EQ(sdk->bannerHideCalls, GetParam().serviceHides);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Banner,
    ::testing::Values(BannerCase{"LoadsUnwanted", "l", 0, 1},
                      BannerCase{"LoadsAfterHide", "hl", 0, 2},
                      // Wanted before it loaded: the wish is kept, the SDK presents the banner itself.
                      BannerCase{"WantedBeforeLoad", "sl", 0, 0},
                      BannerCase{"ShowAfterLoad", "ls", 1, 1},
                      BannerCase{"ShowHideShowAfterLoad", "lshs", 2, 2},
                      BannerCase{"WantedThenUnwantedBeforeLoad", "shl", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });
