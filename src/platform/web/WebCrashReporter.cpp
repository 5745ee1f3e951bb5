// The browser's crash reporter: an uncaught exception or an abort shows a short message in the
// page (web/shell.js also catches what happens outside the game's code) and the game stops.
// The saves stay: each one was handed to persistent storage when it was written.
#include <cstdlib>
#include <exception>

#include <emscripten.h>
#include <spdlog/spdlog.h>

#include "platform/ICrashReporter.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {

class WebCrashReporter : public ICrashReporter {
public:
    void SetDebug(bool debug) override { debug_ = debug; }
    void EnableExceptionHandler(bool enable) override {
        if (enable) {
            previous_ = std::set_terminate([] {
                std::string what = "unknown error";
                if (auto e = std::current_exception()) {
                    try {
                        std::rethrow_exception(e);
                    } catch (const std::exception& ex) {
                        what = ex.what();
                    } catch (...) {
                    }
                }
                spdlog::critical("uncaught exception: {}", what);
                web::ShowFatal("The game stopped because of an error. Your saved work is kept; reload the page to go on.");
                std::abort();
            });
            if (debug_) spdlog::info("crash reporter: the page shows fatal errors");
        } else if (previous_) {
            std::set_terminate(previous_);
            previous_ = nullptr;
        }
    }

private:
    bool debug_ = false;
    std::terminate_handler previous_ = nullptr;
};

}  // namespace

std::unique_ptr<ICrashReporter> MakeCrashReporter(const std::string&) { return std::make_unique<WebCrashReporter>(); }

}  // namespace platform
