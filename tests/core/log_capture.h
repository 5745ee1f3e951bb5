#pragma once
// Captures what the game writes to the default spdlog logger while a test runs.
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

class LogCapture {
public:
    // Keeps the last `lines` lines.
    explicit LogCapture(size_t lines = 64)
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(lines)), previous_(spdlog::default_logger()) {
        sink_->set_pattern("%v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink_));
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    // Captured lines, without their line ends.
    std::vector<std::string> Lines() const {
        auto lines = sink_->last_formatted();
        for (auto& l : lines) {
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        }
        return lines;
    }
    // True when some captured line contains `text`.
    bool Contains(const std::string& text) const {
        for (const auto& l : Lines()) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};
