#pragma once
// The game log's file: spdlog lines kept in a LineFile, written out at the end of each
// frame (and at once from warnings up, when the logger flushes on them), so logging a line
// costs no system call while a crash or a normal end still loses none.
#include <cstdio>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

#include "engine/base/FrameEnd.h"
#include "platform/LineFile.h"

namespace platform {

class LineFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Starts `path` afresh, the previous run's log kept as "<path>.1" (throws when it cannot
    // be opened), and flushes at every frame end.
    explicit LineFileSink(const std::string& path)
        : file_(path, LineFile::Mode::KeepPrevious),
          frameEnd_(engine::FrameEnd::Add([this](engine::FlushKind) { flush(); })) {}
    ~LineFileSink() override { engine::FrameEnd::Remove(frameEnd_); }

    const LineFile& File() const { return file_; }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        std::string_view line(formatted.data(), formatted.size());
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        file_.Append(line);
    }
    void flush_() override {
        // Not through the log itself: this runs under the sink's lock.
        const bool ok = file_.Flush();
        if (!ok && !failing_) std::fprintf(stderr, "game log %s: %s\n", file_.Path().c_str(), file_.Error().c_str());
        failing_ = !ok;
    }

private:
    LineFile file_;
    engine::FrameEnd::Id frameEnd_;
    bool failing_ = false;
};

}  // namespace platform
