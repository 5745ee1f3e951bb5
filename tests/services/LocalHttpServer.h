#pragma once
// A real HTTP server on 127.0.0.1 for the tests, serving from a thread of the test.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class LocalHttpServer {
public:
    // `routes` registers the handlers before the server starts.
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalHttpServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }

    // "http://127.0.0.1:<port>".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // For a handler: waits `seconds`, or less when the server is shutting down.
    void Sleep(double seconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// A port on 127.0.0.1 that nobody listens on.
inline int UnusedPort() {
    httplib::Server probe;
    return probe.bind_to_any_port("127.0.0.1");  // closed again when `probe` goes
}
