#pragma once
// Recording stand-ins of the device services for tests.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/IClipboard.h"
#include "platform/IGameLinks.h"
#include "platform/IMediaScanner.h"
#include "platform/IShare.h"
#include "platform/IUrlOpener.h"

namespace platform {

// A game with a web address: links handed over are kept with their answers to give.
class FakeGameLinks : public IGameLinks {
public:
    std::string PageAddress() const override { return address; }
    void ShareLink(const std::string& url, const std::string&, std::function<void(LinkShared)> done) override {
        shared.push_back(url);
        answers.push_back(std::move(done));
    }
    std::string TakeOpeningFragment() override { return std::exchange(fragment, {}); }
    std::string address = "https://dolls.example/play/";
    std::string fragment;  // what the game's address brought
    std::vector<std::string> shared;
    std::vector<std::function<void(LinkShared)>> answers;
};

class FakeUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override {
        if (!works) return false;
        opened.push_back(url);
        return true;
    }
    bool works = true;  // false: the platform refuses every address
    std::vector<std::string> opened;
};

class FakeClipboard : public IClipboard {
public:
    bool SetText(const std::string& t) override {
        if (!works) return false;
        text = t;
        return true;
    }
    bool works = true;  // false: the clipboard is unavailable
    std::string text;
};

class FakeShare : public IShare {
public:
    struct Call {
        std::string filePath, title, shareUrl;
    };
    void ShareImage(const std::string& f, const std::string& t, const std::string& u) override {
        calls.push_back({f, t, u});
    }
    std::vector<Call> calls;
};

class FakeMediaScanner : public IMediaScanner {
public:
    void ScanFile(const std::vector<std::string>& paths) override {
        if (fail) throw std::runtime_error("media scanner unavailable");
        scanned.insert(scanned.end(), paths.begin(), paths.end());
    }
    bool fail = false;
    std::vector<std::string> scanned;
};

}  // namespace platform
