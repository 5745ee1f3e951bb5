#pragma once
// A real HTTP server on 127.0.0.1 for the tests (cpp-httplib), answering through the
// test's handler on a free port. It runs on its own thread: threads are fine in tests.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct TestRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names as sent
};

struct TestResponse {
    int status = 200;
    std::string body;
    std::map<std::string, std::string> headers;
    bool neverEnds = false;  // send `body` as a first chunk, then nothing until the server stops
};

class LocalHttpServer {
public:
    using Handler = std::function<void(const TestRequest&, TestResponse&)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            TestRequest in{req.method, req.path, {}};
            for (const auto& [name, value] : req.headers) in.headers[name] = value;
            TestResponse out;
            handler_(in, out);
            res.status = out.status;
            for (const auto& [name, value] : out.headers) res.set_header(name, value);
            if (out.neverEnds) {
                res.set_chunked_content_provider("application/json", [this, first = out.body](size_t, httplib::DataSink& sink) {
                    if (!first.empty()) sink.write(first.data(), first.size());
                    Sleep(3600);
                    return false;  // the server is stopping: drop the connection
                });
                return;
            }
            res.set_content(out.body, out.headers.count("Content-Type") ? out.headers["Content-Type"].c_str()
                                                                        : "application/json");
        });
        // One request per connection: an idle kept-alive connection would hold the server's
        // shutdown for its whole keep-alive time-out.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The port is bound already, so requests queue up until the loop runs; wait for it
        // anyway so that a test's timing starts with a live server.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // For a handler: waits `seconds`, or less when the server is shutting down.
    void Sleep(double seconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
    }

private:
    Handler handler_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// A loopback port nobody listens on (bound and released at once).
inline int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}
