// What the HTTP client costs the frame loop: one Poll() with nothing running, with many requests
// in flight, and a whole loopback round trip driven by Poll. The peer is a minimal HTTP/1.1
// responder on 127.0.0.1 in this process.
#include "platform/http/HttpClient.h"

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Answers every request with "ok" (answer = true) or reads and never answers (answer = false).
class LoopbackPeer {
public:
    explicit LoopbackPeer(bool answer) : _answer(answer) {
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(_listen, 512);
        socklen_t len = sizeof addr;
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _acceptor = std::thread([this] { Accept(); });
    }
    ~LoopbackPeer() {
        _stopping = true;
        shutdown(_listen, SHUT_RDWR);
        close(_listen);
        _acceptor.join();
        std::lock_guard lock(_mutex);
        for (int fd : _connections) {
            shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : _workers) {
            t.join();
        }
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/tracker/updateSession"; }

private:
    void Accept() {
        while (!_stopping) {
            int fd = accept(_listen, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            std::lock_guard lock(_mutex);
            _connections.push_back(fd);
            _workers.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        std::string buffer;
        char chunk[16384];
        for (;;) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            buffer.append(chunk, static_cast<size_t>(n));
            // One request: headers, then Content-Length bytes of body.
            for (;;) {
                size_t end = buffer.find("\r\n\r\n");
                if (end == std::string::npos) {
                    break;
                }
                size_t length = 0;
                if (size_t at = buffer.find("Content-Length: "); at != std::string::npos && at < end) {
                    length = std::stoul(buffer.substr(at + 16));
                }
                if (buffer.size() < end + 4 + length) {
                    break;
                }
                buffer.erase(0, end + 4 + length);
                if (_answer) {
                    static const char reply[] =
                        "HTTP/1.1 200 OK\r\nContent-Length: 23\r\n\r\n{\"ServerReturnCode\":0}\n";
                    if (write(fd, reply, sizeof reply - 1) < 0) {
                        break;
                    }
                }
            }
        }
        close(fd);
    }

    bool _answer;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    std::mutex _mutex;
    std::vector<int> _connections;
    std::vector<std::thread> _workers;
};

std::string Form() {
    platform::HttpForm form;
    form.Add("clientApiVersion", "1.2");
    form.Add("secretKey", "0123456789abcdef");
    form.Add("gameId", "42");
    form.Add("playerId", "9007199254740993");
    form.Add("duration", "30");
    return form.Encode();
}

void BM_PollIdle(benchmark::State& state) {
    platform::HttpClient client;
    for (auto _ : state) {
        client.Poll();
    }
}
BENCHMARK(BM_PollIdle);

// A frame's Poll while `range(0)` requests wait on a peer that never answers.
void BM_PollWithRequestsInFlight(benchmark::State& state) {
    LoopbackPeer peer(false);
    platform::HttpClient client;
    std::vector<std::shared_ptr<platform::HttpRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
        requests.push_back(client.Post(peer.Url(), Form()));
    }
    // Let every connection reach the waiting state before measuring.
    for (int i = 0; i < 200; ++i) {
        client.Poll();
        client.WaitForActivity(1);
    }
    for (auto _ : state) {
        client.Poll();
    }
    state.counters["in_flight"] = client.ActiveCount();
    client.CancelAll();
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(1)->Arg(16)->Arg(128);

// One form POST answered on loopback, driven as a frame loop would (Poll, then wait for I/O).
void BM_LoopbackRoundTrip(benchmark::State& state) {
    LoopbackPeer peer(true);
    platform::HttpClient client;
    std::string body = Form();
    int64_t polls = 0;
    for (auto _ : state) {
        auto request = client.Post(peer.Url(), body);
        while (!request->IsDone()) {
            client.Poll();
            ++polls;
            if (!request->IsDone()) {
                client.WaitForActivity(100);
            }
        }
        if (request->ResponseCode() != 200) {
            state.SkipWithError(request->Error().c_str());
            break;
        }
    }
    state.counters["polls_per_request"] = benchmark::Counter(
        static_cast<double>(polls) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
