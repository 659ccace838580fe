#pragma once
// A cpp-httplib server on 127.0.0.1 with a free port, serving from its own threads while alive.
#include <chrono>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : _server(std::move(server)) {
        _port = _server->bind_to_any_port("127.0.0.1");
        // The socket already listens: connections made before the thread runs simply queue.
        _thread = std::thread([this] { _server->listen_after_bind(); });
        // stop() only reaches a server that is already running, so wait for it to start.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_server->is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer() {
        _server->stop();
        _thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Server() { return *_server; }
    int Port() const { return _port; }
    std::string Url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = -1;
};

} // namespace testsupport
