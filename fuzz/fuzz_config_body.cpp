// Any configuration reply body, as the server would send it with status 200, is stored or
// refused: never a crash. The rows the game reads from it are read too.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "core/EventCenter.h"
#include "platform/BuildConfig.h"
#include "services/CommonConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    platform::BuildConfig build;
    build.configServer = "http://127.0.0.1:9";
    build.projectId = "fuzz";
    build.naturalKey = "natural";
    build.buyerKey = "buyer";
    build.abTestKey = "abtest";
    CommonConfig config(build);  // not started: no request goes out
    platform::HttpResponse reply;
    reply.completed = true;
    reply.status = 200;
    reply.body.assign(reinterpret_cast<const char*>(data), size);
    config.OnResponse(reply);
    (void)config.GetNaturalConfig();
    (void)config.GetBuyerConfig();
    (void)config.GetABTestConfig();
    EventCenter::Reset();
    return 0;
}
