/*
 * Appends a record with a stack trace to a log file when the process dies from a fatal signal or
 * std::terminate. EnableExceptionHandler() prepares the path buffer and then installs both
 * handlers, keeping the previous ones for switching off. The handlers are plain functions and
 * reach their state through globals. After writing, each lets the process die: the signal handler
 * raises its signal again, the terminate handler aborts.
 */
#include "platform/DesktopCrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include <spdlog/spdlog.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr std::size_t kPathMax = 4096;

// State the handlers read: fixed buffers, filled before any handler can run.
char g_path[kPathMax] = {};
// Entries match kSignals by index, so the restore loop gives each signal its own earlier action
// back.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
std::terminate_handler g_previousTerminate = nullptr;
volatile sig_atomic_t g_inTerminate = 0;

// write() may take only part of the text, so the loop continues with the rest. On an error the
// remainder is dropped, as a dying process has nobody to tell.
void WriteAll(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

// Decimal text of `v` without the C library's formatting (not async-signal-safe).
void WriteNumber(int fd, long long v) {
    char buf[24];
    int i = sizeof buf;
    const bool negative = v < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
    // would not fit the signed type.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        // Digits are filled in from the end of the buffer: 305 stores 5, 0, 3 and reads correctly
        // from buf + i. The loop stops early enough to leave room for the sign.
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && i > 1);
    if (negative) buf[--i] = '-';
    WriteAll(fd, buf + i, sizeof buf - i);
}

int OpenLog() { return ::open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); }

// Header line, the stack and a blank line; `what` may be null.
void WriteRecord(int fd, const char* kind, long long number, const char* what) {
    WriteText(fd, "=== crash: ");
    WriteText(fd, kind);
    // A negative number means there is none to print; OnTerminate() passes -1.
    if (number >= 0) {
        WriteText(fd, " ");
        WriteNumber(fd, number);
    }
    WriteText(fd, " at unix time ");
    WriteNumber(fd, static_cast<long long>(::time(nullptr)));
    WriteText(fd, "\n");
    if (what) {
        WriteText(fd, what);
        WriteText(fd, "\n");
    }
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    WriteText(fd, "\n");
}

void OnFatalSignal(int sig) {
    if (!g_inTerminate) {
        const int fd = OpenLog();
        if (fd >= 0) {
            WriteRecord(fd, "signal", sig, nullptr);
            ::close(fd);
        }
    }
    // SA_RESETHAND put the default action back: die the way the signal meant.
    ::raise(sig);
}

void OnTerminate() {
    g_inTerminate = 1;  // abort() below must not write a second record
    std::string what = "uncaught exception of unknown type";
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = std::string("uncaught exception: ") + ex.what();
        } catch (...) {
        }
    } else {
        what = "terminate called without an exception";
    }
    const int fd = OpenLog();
    if (fd >= 0) {
        WriteRecord(fd, "terminate", -1, what.c_str());
        ::close(fd);
    }
    // Raises SIGABRT, which enters OnFatalSignal(); with g_inTerminate set, that only raises the
    // signal again under its default action.
    std::abort();
}

}  // namespace

DesktopCrashReporter::DesktopCrashReporter(std::string dataDir) : path_(std::move(dataDir) + "/crash.log") {}

DesktopCrashReporter::~DesktopCrashReporter() { EnableExceptionHandler(false); }

void DesktopCrashReporter::EnableExceptionHandler(bool enable) {
    // Makes repeated calls harmless: a second install would save our own handlers as the previous
    // ones and lose the real ones.
    if (enable == installed_) return;
    if (!enable) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
        std::set_terminate(g_previousTerminate);
        installed_ = false;
        return;
    }
    // The buffer also needs the terminating zero, so 4095 characters is the longest path that
    // fits.
    if (path_.size() >= kPathMax) {
        spdlog::error("crash reporter: data dir path too long, not installed");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::memcpy(g_path, path_.c_str(), path_.size() + 1);
    // The first backtrace() may load libgcc (and allocate): do it now, not in a handler.
    void* warm[1];
    ::backtrace(warm, 1);
    struct sigaction sa {};
    sa.sa_handler = &OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    // SA_NODEFER leaves the signal unblocked inside its handler, so the raise() there takes effect
    // at once.
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(&OnTerminate);
    installed_ = true;
    if (debug_) spdlog::info("crash reporter: records go to {}", path_);
}

}  // namespace platform
