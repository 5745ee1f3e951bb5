#include "platform/desktop/DesktopCrashReporter.h"

#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include <spdlog/spdlog.h>

#include "engine/base/FrameEnd.h"
#include "platform/LineFile.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr std::size_t kPathMax = 4096;
// The handler, backtrace() and whoever is chained after it (a sanitizer's report) all run
// here when the main stack has overflowed.
constexpr std::size_t kAltStackBytes = 256 * 1024;

// State the handlers read: fixed buffers, filled before any handler can run.
char g_path[kPathMax] = {};
char g_build[256] = {};  // "version …, build id …" for the records
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previousTerminate = nullptr;
volatile sig_atomic_t g_inTerminate = 0;
volatile sig_atomic_t g_inHandler = 0;
alignas(16) char g_altStack[kAltStackBytes];

void WriteAll(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

// Decimal text of `v`, at least `width` digits, without the C library's formatting (not
// async-signal-safe).
void WriteNumber(int fd, long long v, int width = 1) {
    char buf[24];
    int i = sizeof buf;
    const bool negative = v < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        buf[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while ((u || static_cast<int>(sizeof buf) - i < width) && i > 1);
    if (negative) buf[--i] = '-';
    WriteAll(fd, buf + i, sizeof buf - i);
}

void WriteHex(int fd, unsigned long long v) {
    char buf[19];
    int i = sizeof buf;
    do {
        buf[--i] = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v && i > 2);
    buf[--i] = 'x';
    buf[--i] = '0';
    WriteAll(fd, buf + i, sizeof buf - i);
}

// "2026-12-24 04:50:21 UTC" from unix time, by arithmetic (gmtime_r may take a lock).
void WriteUtc(int fd, long long t) {
    long long days = t / 86400, secs = t % 86400;
    if (secs < 0) secs += 86400, --days;
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2);
    WriteNumber(fd, year, 4);
    WriteText(fd, "-");
    WriteNumber(fd, month, 2);
    WriteText(fd, "-");
    WriteNumber(fd, day, 2);
    WriteText(fd, " ");
    WriteNumber(fd, secs / 3600, 2);
    WriteText(fd, ":");
    WriteNumber(fd, secs / 60 % 60, 2);
    WriteText(fd, ":");
    WriteNumber(fd, secs % 60, 2);
    WriteText(fd, " UTC");
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGBUS: return "SIGBUS";
    }
    return "signal";
}

// Not through a link, and no wait for a reader when someone made it a FIFO.
int OpenLog() { return ::open(g_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644); }

// The first object dl_iterate_phdr reports is the program itself.
int FindBuildId(struct dl_phdr_info* info, size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (desc + note->n_descsz > end) break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static const char* hex = "0123456789abcdef";
                for (unsigned k = 0; k < note->n_descsz; ++k) {
                    const auto b = static_cast<unsigned char>(desc[k]);
                    id += hex[b >> 4];
                    id += hex[b & 15];
                }
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

// Header line, the stack and a blank line; `info` and `what` may be null.
void WriteRecord(int fd, const char* kind, int sig, const siginfo_t* info, const char* what) {
    WriteText(fd, "=== crash: ");
    WriteText(fd, kind);
    if (sig > 0) {
        WriteText(fd, " ");
        WriteNumber(fd, sig);
        WriteText(fd, " (");
        WriteText(fd, SignalName(sig));
        WriteText(fd, ")");
    }
    const long long now = static_cast<long long>(::time(nullptr));
    WriteText(fd, " at unix time ");
    WriteNumber(fd, now);
    WriteText(fd, " (");
    WriteUtc(fd, now);
    WriteText(fd, ")\n");
    WriteText(fd, g_build);
    if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL)) {
        WriteText(fd, "fault address ");
        WriteHex(fd, reinterpret_cast<unsigned long long>(info->si_addr));
        WriteText(fd, "\n");
    }
    if (what) {
        WriteText(fd, what);
        WriteText(fd, "\n");
    }
    WriteText(fd, "backtrace:\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    WriteText(fd, "\n");
}

std::size_t IndexOf(int sig) {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) return i;
    return 0;
}

// Hands the signal to whoever had it before us (a sanitizer prints its own report), or to
// the default action, so the process ends the way it would have without the reporter.
void Chain(int sig, siginfo_t* info, void* context) {
    const struct sigaction& prev = g_previous[IndexOf(sig)];
    ::sigaction(sig, &prev, nullptr);
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
        prev.sa_sigaction(sig, info, context);
        return;  // a handler that returns gets the fault again, with itself installed
    }
    if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
        return;
    }
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    // A fault inside the handler itself must not loop: only the first one writes.
    if (!g_inTerminate && !g_inHandler) {
        g_inHandler = 1;
        // The lines of the game log and the analytics files still waiting for the frame end.
        LineFile::FlushAllAfterCrash();
        const int fd = OpenLog();
        if (fd >= 0) {
            WriteRecord(fd, "signal", sig, info, nullptr);
            ::close(fd);
        }
    }
    Chain(sig, info, context);
}

void OnTerminate() {
    g_inTerminate = 1;  // abort() below must not write a second record
    // Not a signal handler: the frame-end flushes can run (the preference store's changes
    // too). The lock-free flush first, in case a flush is what threw.
    LineFile::FlushAllAfterCrash();
    engine::FrameEnd::Run(engine::FlushKind::Lasting);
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
        WriteRecord(fd, "terminate", 0, nullptr, what.c_str());
        ::close(fd);
    }
    std::abort();
}

// Gives this thread a signal stack big enough for the handler, unless it has one already
// (a sanitizer installs its own), so a stack overflow can still be recorded.
void EnsureAltStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackBytes)
        return;
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = kAltStackBytes;
    ss.ss_flags = 0;
    if (::sigaltstack(&ss, nullptr) != 0) spdlog::warn("crash reporter: no alternate signal stack; stack overflows go unrecorded");
}

}  // namespace

DesktopCrashReporter::DesktopCrashReporter(std::string dataDir, std::string version)
    : path_(std::move(dataDir) + "/crash.log"), version_(std::move(version)) {}

std::string DesktopCrashReporter::ProgramBuildId() {
    std::string id;
    ::dl_iterate_phdr(&FindBuildId, &id);
    return id;
}

DesktopCrashReporter::~DesktopCrashReporter() { EnableExceptionHandler(false); }

void DesktopCrashReporter::EnableExceptionHandler(bool enable) {
    if (enable == installed_) return;
    if (!enable) {
        for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
        std::set_terminate(g_previousTerminate);
        installed_ = false;
        return;
    }
    if (path_.size() >= kPathMax) {
        spdlog::error("crash reporter: data dir path too long, not installed");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::memcpy(g_path, path_.c_str(), path_.size() + 1);
    const std::string build = "version " + (version_.empty() ? std::string("unknown") : version_) + ", build id " +
                              [] { auto id = ProgramBuildId(); return id.empty() ? std::string("none") : id; }() + "\n";
    std::snprintf(g_build, sizeof g_build, "%s", build.c_str());
    // The first backtrace() may load libgcc (and allocate): do it now, not in a handler.
    void* warm[1];
    ::backtrace(warm, 1);
    EnsureAltStack();
    g_inHandler = 0;
    struct sigaction sa {};
    sa.sa_sigaction = &OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(&OnTerminate);
    installed_ = true;
    if (debug_) spdlog::info("crash reporter: records go to {}", path_);
}

std::unique_ptr<ICrashReporter> MakeCrashReporter(const std::string& dataDir) {
    return std::make_unique<DesktopCrashReporter>(dataDir);
}

}  // namespace platform
