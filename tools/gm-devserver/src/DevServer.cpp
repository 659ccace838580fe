/*
 * Runs an HTTP or HTTPS server on threads of its own, passes POST requests below the base path to
 * a TrackerService and gives access to what was stored. A request goes through the pre-routing
 * step, HandlePost or HandleOther, and the logger, while a watchdog thread cuts connections that
 * stay silent. Start and Stop take turns under lifecycleMutex and publish their results under
 * stateMutex; stopMutex and stopSignal wake delayed answers and the watchdog. The store opened by
 * Start survives Stop, so records can be read afterwards and a second Start goes on with them.
 */
#include "DevServer.h"

#include "ConnectionCutter.h"
#include "CrossOrigin.h"
#include "FaultTable.h"
#include "LocalCertificates.h"
#include "RecordDump.h"
#include "TrackerService.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <httplib.h>
#include <map>
#include <mutex>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace gmdev {

namespace {

namespace fs = std::filesystem;

// The clock used when the options bring none: wall-clock time in milliseconds since the epoch.
// Time-outs in this code use the steady clock instead, so a change of the system time does not
// disturb them.
std::int64_t SystemClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool IsLoopback(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// A connection accepted on a wildcard address has a concrete local address, so callers pass an
// empty string, meaning any address, to ConnectionCutter in this case.
bool IsWildcard(const std::string& address) {
    return address == "0.0.0.0" || address == "::";
}

// Drops parameters and case, so "Application/JSON ; charset=utf-8" becomes "application/json". A
// missing header gives an empty string, which HandlePost lets pass.
std::string ContentTypeOf(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    type = type.substr(0, type.find(';'));
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) {
        type.pop_back();
    }
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

// Gives a return code to error answers that reach the error handler without a body. A 413 becomes
// BodyTooLarge, a 503 falls to StoreFailure and a 400 to BadRequest.
int CodeForStatus(int status) {
    switch (status) {
    case 404:
        return TrackerService::UnknownEndpoint;
    case 405:
        return TrackerService::MethodNotAllowed;
    case 413:
        return TrackerService::BodyTooLarge;
    case 415:
        return TrackerService::UnsupportedContentType;
    default:
        return status >= 500 ? TrackerService::StoreFailure : TrackerService::BadRequest;
    }
}

} // namespace

// Holds what the serving threads, the watchdog and the public methods share. `store` stands before
// `service`, which is built on it, so it is destroyed after it.
struct DevServer::Impl {
    DevServerOptions options;
    FaultTable faults;
    std::unique_ptr<RecordStore> store;
    std::unique_ptr<TrackerService> service;
    std::unique_ptr<httplib::Server> server;
    bool running = false; // false as soon as Stop begins
    std::thread thread;
    std::atomic<bool> listenEnded = false; // the serving thread has left its accept loop
    std::string address;                   // the bound address, numeric
    int port = 0;
    fs::path caFile;
    std::vector<std::string> notes;

    // The outermost lock: Start and Stop hold it from beginning to end and take the others inside
    // it for short steps.
    std::mutex lifecycleMutex;     // one Start or Stop at a time
    mutable std::mutex stateMutex; // guards the fields above; held only briefly
    // Guards `stopping`. The flag is changed under this mutex so that a thread between its check
    // and its sleep on stopSignal cannot miss the change.
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    // Keeps calls of the request-log callback one at a time. The callback runs on a serving
    // thread, so it must not call Stop, which waits for that thread to finish.
    std::mutex logMutex;

    // Connections by "peer address|peer port": since when each waits for a request header, and
    // whether a request of it is being handled.
    struct Watched {
        std::chrono::steady_clock::time_point since;
        bool busy = false;
    };
    std::mutex watchMutex;
    std::map<std::string, Watched> watched;
    std::thread watchdog;

    static std::string ConnectionKey(const std::string& address, int port) {
        return address + "|" + std::to_string(port);
    }
    // Runs once a request's header has been read. `busy` keeps the watchdog away while the request
    // is handled, for instance during an injected delay longer than the header time-out. The entry
    // is created here if the watchdog has not seen the connection yet.
    void RequestBegins(const httplib::Request& request) {
        std::lock_guard lock(watchMutex);
        Watched& w = watched[ConnectionKey(request.remote_addr, request.remote_port)];
        w.busy = true;
    }
    // Restarts the wait from now: a kept-alive connection gets the full time-out again for its
    // next request.
    void AnswerSent(const httplib::Request& request) {
        std::lock_guard lock(watchMutex);
        watched[ConnectionKey(request.remote_addr, request.remote_port)] = {std::chrono::steady_clock::now(),
                                                                            false};
    }
    // Cuts the connections that have waited longer than the header time-out for a request header.
    // One whose bytes wait unread is queued for a serving thread, not silent: it stays.
    void CutSilentConnections(const std::string& localAddress, int localPort) {
        const auto now = std::chrono::steady_clock::now();
        const auto limit = std::chrono::milliseconds(options.headerTimeoutMs);
        // Held over the whole walk, because `watched` is replaced at its end. A request beginning
        // in between would otherwise lose its busy mark, and its connection could be cut while it
        // is being handled.
        std::lock_guard lock(watchMutex);
        std::map<std::string, Watched> open;
        ConnectionCutter::CutWhere(
            localAddress, localPort, [&](const std::string& address, int port, bool unread) {
                const std::string key = ConnectionKey(address, port);
                const auto known = watched.find(key);
                // A connection seen for the first time starts its wait now. With a limit of 1000
                // ms it is kept while at most 1000 ms have passed and cut in the first round after
                // that, so the cut may come about one round of 100 ms late.
                const Watched w = known == watched.end() ? Watched{now, false} : known->second;
                const bool cut = !w.busy && !unread && now - w.since > limit;
                if (!cut) {
                    open[key] = w;
                }
                return cut;
            });
        watched = std::move(open); // closed and cut connections are forgotten
    }
    void WatchConnections(std::string localAddress, int localPort) {
        std::unique_lock lock(stopMutex);
        // wait_for returns false after 100 ms without a stop, which leads to another round, and
        // true as soon as `stopping` is set, which ends the thread.
        while (!stopSignal.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; })) {
            // Released during the walk over the sockets, so that Stop and delayed answers do not
            // have to wait for it.
            lock.unlock();
            CutSilentConnections(localAddress, localPort);
            lock.lock();
        }
    }

    // The store once the first Start opened it; it stays open (and at the same address) for the
    // life of the server, so it may be used without holding the state lock.
    const RecordStore* Store() const {
        std::lock_guard lock(stateMutex);
        return store.get();
    }

    void Log(const std::string& line) {
        if (options.requestLog) {
            std::lock_guard lock(logMutex);
            options.requestLog(line);
        }
    }

    // Strips the base path and its slash. With base path "/api", "/api/initialize" leaves
    // "initialize" for FindEndpoint, while "/api/" and "/apiinitialize" give no endpoint.
    std::optional<Endpoint> ResolvePath(const std::string& path) const {
        const std::string prefix = options.basePath + "/";
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
            return std::nullopt;
        }
        return FindEndpoint(std::string_view(path).substr(prefix.size()));
    }

    static void Send(httplib::Response& response, const TrackerService::Reply& reply) {
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    }

    // Refuses in a fixed order: multipart, unreadable or oversized body, wrong content type,
    // unknown endpoint, malformed form. What remains goes to the service together with the faults
    // due for it.
    void HandlePost(const httplib::Request& request, httplib::Response& response,
                    const httplib::ContentReader& reader) {
        const std::optional<Endpoint> endpoint = ResolvePath(request.path);
        const std::string name = endpoint ? std::string(EndpointName(*endpoint)) : std::string();
        // The common way out for refusals: the service makes the reply, its summary is logged, and
        // the reply is sent. `name` is empty when the path matches no endpoint.
        auto reject = [&](int status, int code, const std::string& error, const FormFields& fields = {}) {
            const TrackerService::Reply reply =
                service->Reject("POST", request.path, name, fields, status, code, error);
            Log(reply.summary);
            Send(response, reply);
        };

        // Every body is read to its end, even one that is refused, so the connection stays in step.
        std::string body;
        bool tooLarge = false;
        auto receive = [&](const char* data, std::size_t length) {
            // `body` does not grow past maxBodyBytes. With a limit of 100 and 90 bytes stored, a
            // chunk of 20 is dropped and marks the request; returning false instead would stop the
            // reading with bytes left on the connection.
            if (body.size() + length > options.maxBodyBytes) {
                tooLarge = true;
                return true; // keep reading, drop the bytes
            }
            body.append(data, length);
            return true;
        };
        const std::string type = ContentTypeOf(request);
        // By HTTP a request with neither header has no body, so the reader is not asked for one.
        const bool hasBody = request.has_header("Content-Length") || request.has_header("Transfer-Encoding");
        // Multipart data needs the reader's form with two callbacks. Both accept everything and
        // keep nothing, just to get past the body before the refusal.
        if (request.is_multipart_form_data()) {
            reader([](const httplib::MultipartFormData&) { return true; },
                   [](const char*, std::size_t) { return true; });
            reject(415, TrackerService::UnsupportedContentType,
                   "the body must be application/x-www-form-urlencoded");
            return;
        }
        if (hasBody && !reader(receive)) {
            // The library sets 413 itself when a body exceeds the limit given to it in Start. With
            // other failures it is unknown where the next request would begin, so the connection
            // is closed after the answer.
            if (response.status == 413) {
                reject(413, TrackerService::BodyTooLarge, "the body is larger than the server accepts");
            } else {
                response.set_header("Connection", "close");
                reject(400, TrackerService::BadRequest, "the body could not be read");
            }
            return;
        }
        if (tooLarge) {
            reject(413, TrackerService::BodyTooLarge, "the body is larger than the server accepts");
            return;
        }
        if (!type.empty() && type != "application/x-www-form-urlencoded") {
            reject(415, TrackerService::UnsupportedContentType,
                   "the body must be application/x-www-form-urlencoded");
            return;
        }
        std::string error;
        // Parsed before the endpoint is checked, so that the refusal of an unknown endpoint can
        // still carry the fields that were sent. A parse error is reported just for known
        // endpoints.
        const std::optional<FormFields> fields = FormFields::Parse(body, error);
        if (!endpoint) {
            reject(404, TrackerService::UnknownEndpoint, "unknown endpoint " + request.path,
                   fields.value_or(FormFields{}));
            return;
        }
        if (!fields) {
            reject(400, TrackerService::BadRequest, error);
            return;
        }

        // Taken after the checks above, so a refused request does not use up a fault that is
        // limited to a number of requests.
        const FaultTable::Plan plan = faults.Take(*endpoint);
        const TrackerService::Reply reply = service->Handle(*endpoint, request.path, *fields, plan);
        // Logged before the delay: the line appears when the request was handled, not when its
        // answer leaves.
        Log(reply.summary);
        bool stopped = false;
        if (plan.delayMs > 0) {
            // Waits on the stop signal instead of sleeping, so that Stop need not sit out a long
            // injected delay. The predicate makes the result true if a stop has begun.
            std::unique_lock lock(stopMutex);
            stopped =
                stopSignal.wait_for(lock, std::chrono::milliseconds(plan.delayMs), [&] { return stopping; });
        }
        // A delayed answer cut short by Stop is not sent, as with any connection Stop cuts.
        if ((reply.drop || stopped) && ConnectionCutter::Cut(request.local_addr, request.local_port,
                                                             request.remote_addr, request.remote_port)) {
            return; // whatever the library writes now goes nowhere
        }
        if (reply.drop) {
            // The connection could not be found among the process's sockets: fail loudly instead.
            response.status = 500;
            response.set_content(R"({"ServerReturnCode":-1,"error":"the connection could not be dropped"})",
                                 "application/json");
            return;
        }
        Send(response, reply);
    }

    void HandleOther(const httplib::Request& request, httplib::Response& response) {
        const std::optional<Endpoint> endpoint = ResolvePath(request.path);
        TrackerService::Reply reply;
        // A known endpoint called with another method gets 405 and the Allow header that HTTP asks
        // for with it; other paths get 404.
        if (endpoint) {
            response.set_header("Allow", "POST");
            reply = service->Reject(request.method, request.path, std::string(EndpointName(*endpoint)), {},
                                    405, TrackerService::MethodNotAllowed, "only POST is served");
        } else {
            reply = service->Reject(request.method, request.path, "", {}, 404,
                                    TrackerService::UnknownEndpoint, "unknown endpoint " + request.path);
        }
        Log(reply.summary);
        Send(response, reply);
    }
};

// Faults from the options go into the same table that AddFault fills, so both kinds are handled
// alike and are in place before the first request.
DevServer::DevServer(DevServerOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
    if (!_impl->options.clock) {
        _impl->options.clock = SystemClockMs;
    }
    for (const Fault& fault : _impl->options.faults) {
        _impl->faults.Add(fault);
    }
}

// Ends the threads before the members go: destroying a std::thread that is still joinable would
// terminate the process.
DevServer::~DevServer() {
    Stop();
}

// Works in stages: check the options, prepare directory and store, load certificates, bind, start
// the threads, publish. impl.server is set in the last stage, so after a failure the server counts
// as not running and Start may be called again. A store opened by a failed attempt is kept for the
// next one.
bool DevServer::Start(std::string& error) {
    Impl& impl = *_impl;
    std::lock_guard lifecycle(impl.lifecycleMutex);
    if (impl.server) {
        error = "the server is already running";
        return false;
    }
    const DevServerOptions& options = impl.options;
    if (!CheckBindAddress(options.bindAddress, options.useTls, error)) {
        return false;
    }
    // The name is replaced by a number here, because the connections are later compared by numeric
    // address.
    const std::string address = options.bindAddress == "localhost" ? "127.0.0.1" : options.bindAddress;
    if (options.port < 0 || options.port > 65535) {
        error = "port " + std::to_string(options.port) + " is not 0 to 65535";
        return false;
    }
    if (options.dataDir.empty()) {
        error = "no data directory given";
        return false;
    }
    if (options.basePath.empty() || options.basePath.front() != '/' || options.basePath.back() == '/') {
        error = "base path \"" + options.basePath + "\" must start with / and not end with /";
        return false;
    }

    std::error_code ec;
    // The mode is set just on a directory created here; one that already exists keeps its
    // permissions.
    if (!fs::is_directory(options.dataDir, ec)) {
        fs::create_directories(options.dataDir, ec);
        if (ec) {
            error = "cannot create the data directory " + options.dataDir.string() + ": " + ec.message();
            return false;
        }
        // Private keys and received data live here: keep it to its owner.
        ::chmod(options.dataDir.c_str(), 0700);
    }
    // Runs once in the server's life: later starts reuse the store and the service with its
    // current settings. The file is opened into a local pointer without the state lock, so readers
    // are not held up, and a failed open leaves impl.store empty.
    if (!impl.store) {
        std::unique_ptr<RecordStore> store =
            RecordStore::Open(options.dataDir / "records.sqlite", false, error);
        if (!store) {
            return false;
        }
        std::lock_guard lock(impl.stateMutex);
        impl.store = std::move(store);
        impl.service = std::make_unique<TrackerService>(*impl.store, options.clock, options.settings);
    }

    // A dropped connection must not end the process when a write meets the closed socket.
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> notes;
    fs::path caFile;
    std::unique_ptr<httplib::Server> created;
    if (options.useTls) {
        // The bound address is handed over as an additional name, so that a client connecting by
        // that address can match it. A wildcard is left out, as it names no single host.
        std::vector<std::string> extraNames;
        if (!IsWildcard(address)) {
            extraNames.push_back(address);
        }
        const std::optional<LocalCertificates> certificates =
            LocalCertificates::Ensure(options.dataDir, extraNames, error);
        if (!certificates) {
            return false;
        }
        notes = certificates->notes;
        const std::string certificateFile = certificates->certificateFile.string();
        const std::string keyFile = certificates->keyFile.string();
        // The library calls this inside the constructor, so references to the locals suffice.
        // Certificate and key are loaded before the last call, which checks that they belong
        // together; a false result makes is_valid fail below.
        auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) {
            return SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1 &&
                   SSL_CTX_use_certificate_chain_file(&context, certificateFile.c_str()) == 1 &&
                   SSL_CTX_use_PrivateKey_file(&context, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                   SSL_CTX_check_private_key(&context) == 1;
        });
        if (!server->is_valid()) {
            error = "cannot load the server certificate " + certificateFile;
            return false;
        }
        caFile = certificates->caFile;
        created = std::move(server);
    } else {
        created = std::make_unique<httplib::Server>();
    }

    // The reference stays good after `created` is moved into impl.server, since just the pointer
    // changes hands. The serving thread relies on that.
    httplib::Server& server = *created;
    server.set_payload_max_length(options.maxBodyBytes);
    // The library's default also sets SO_REUSEPORT, which would let a second server bind the
    // same port and silently take half the requests; a busy port must be an error instead.
    server.set_socket_options([](int socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // RequestBegins comes first, so a preflight answered right here is marked busy too. Handled
    // ends the request before the routes; Unhandled passes it on.
    server.set_pre_routing_handler([&impl](const httplib::Request& request, httplib::Response& response) {
        impl.RequestBegins(request);
        // Pages on this machine (the browser build) may call the server.
        return AnswerLoopbackOrigins(request, response) ? httplib::Server::HandlerResponse::Handled
                                                        : httplib::Server::HandlerResponse::Unhandled;
    });
    // The library calls its logger after writing an answer, which makes it the place to end the
    // busy state; the request log lines are written by the handlers.
    server.set_logger(
        [&impl](const httplib::Request& request, const httplib::Response&) { impl.AnswerSent(request); });
    // The form with a content reader leaves reading the body to HandlePost. The pattern takes any
    // path, so unknown ones are refused there in the service's own format.
    server.Post(
        ".*", [&impl](const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& reader) { impl.HandlePost(request, response, reader); });
    auto other = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.HandleOther(request, response);
    };
    server.Get(".*", other);
    server.Put(".*", other);
    server.Patch(".*", other);
    server.Delete(".*", other);
    server.Options(".*", other);
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // Answers that already have a body, such as the refusals of the service, are left as
            // they are. What the library refuses by itself comes without one and gets a JSON body
            // here.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            nlohmann::json body{{"ServerReturnCode", CodeForStatus(response.status)},
                                {"error", "HTTP status " + std::to_string(response.status)}};
            response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                 "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    // An exception from a handler becomes a 500 with a store failure code. Its text is not passed
    // on to the client.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(nlohmann::json{{"ServerReturnCode", TrackerService::StoreFailure}}.dump(),
                                 "application/json");
        });

    int port = options.port;
    // With port 0 the system chooses, and the chosen number replaces 0 in `port`. Both ways of
    // binding end with -1 on failure, which the check below covers.
    if (port == 0) {
        port = server.bind_to_any_port(address);
    } else if (!server.bind_to_port(address, port)) {
        port = -1;
    }
    if (port <= 0) {
        error = "cannot listen on " + address + ":" + std::to_string(options.port) +
                " (the port is in use or not permitted)";
        return false;
    }
    // Connections are accepted at once, so that the header time-out sees every one of them.
    ConnectionCutter::RaiseListenBacklog(port, SOMAXCONN);
    {
        // An earlier Stop leaves the flag set; without the reset the new watchdog would end at
        // once and delayed answers would not wait.
        std::lock_guard stop(impl.stopMutex);
        impl.stopping = false;
    }
    // Reset before the thread starts, since a true left from an earlier run would end the wait
    // below too early.
    impl.listenEnded = false;
    impl.thread = std::thread([&server, &impl] {
        server.listen_after_bind();
        impl.listenEnded = true;
    });
    {
        // Entries of an earlier run would give a client port that is used again an old waiting
        // time.
        std::lock_guard lock(impl.watchMutex);
        impl.watched.clear();
    }
    impl.watchdog = std::thread([&impl, local = IsWildcard(address) ? std::string() : address, port] {
        impl.WatchConnections(local, port);
    });
    // The library ignores a stop that comes before its accept loop has begun; wait for the loop
    // so that Stop always works (it begins within microseconds).
    while (!server.is_running() && !impl.listenEnded) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The accept loop ended by itself. Both threads are joined before returning, because the
    // server object is destroyed here and the thread members must be free for another Start.
    if (!server.is_running()) {
        impl.thread.join();
        {
            std::lock_guard stop(impl.stopMutex);
            impl.stopping = true;
        }
        impl.stopSignal.notify_all();
        impl.watchdog.join();
        error = "the server stopped as soon as it started on " + address + ":" + std::to_string(port);
        return false;
    }
    // Published in one step under the lock, so a reader sees either the state from before or a
    // complete running server.
    std::lock_guard lock(impl.stateMutex);
    impl.server = std::move(created);
    impl.address = address;
    impl.port = port;
    impl.caFile = caFile;
    impl.notes = notes;
    impl.running = true;
    return true;
}

// The order matters: mark the server as stopped for readers, wake the waiting threads, end the
// accept loop, cut the open connections, then join. Joining earlier could wait for a delayed
// answer or an idle connection.
void DevServer::Stop() {
    Impl& impl = *_impl;
    std::lock_guard lifecycle(impl.lifecycleMutex);
    std::string address;
    int port = 0;
    {
        // Readers see a stopped server from here on; the state lock is not held while the serving
        // threads finish, so a request-log callback may still read records.
        std::lock_guard lock(impl.stateMutex);
        // Makes a second Stop, or one without a successful Start, do nothing.
        if (!impl.server) {
            return;
        }
        address = impl.address;
        port = impl.port;
        impl.port = 0;
        impl.running = false;
    }
    {
        std::lock_guard stop(impl.stopMutex);
        impl.stopping = true;
    }
    impl.stopSignal.notify_all();
    impl.server->stop();
    // Idle keep-alive connections would hold their serving threads for seconds.
    ConnectionCutter::CutAll(IsWildcard(address) ? std::string() : address, port);
    if (impl.thread.joinable()) {
        impl.thread.join();
    }
    if (impl.watchdog.joinable()) {
        impl.watchdog.join();
    }
    // The server object is destroyed after both threads have ended, as the accept loop runs on it
    // until then. Notes and CA file path stay readable until the next successful Start replaces
    // them.
    std::lock_guard lock(impl.stateMutex);
    impl.server.reset();
}

bool DevServer::IsRunning() const {
    std::lock_guard lock(_impl->stateMutex);
    return _impl->running;
}

// 0 before the first successful Start and from the moment Stop begins.
int DevServer::Port() const {
    std::lock_guard lock(_impl->stateMutex);
    return _impl->port;
}

std::string DevServer::BaseUrl() const {
    std::lock_guard lock(_impl->stateMutex);
    if (!_impl->running) {
        return {};
    }
    const std::string host =
        _impl->address.find(':') != std::string::npos ? "[" + _impl->address + "]" : _impl->address;
    return std::string(_impl->options.useTls ? "https://" : "http://") + host + ":" +
           std::to_string(_impl->port) + _impl->options.basePath;
}

// Empty before the first successful Start and after one with plain HTTP.
std::filesystem::path DevServer::CaFile() const {
    std::lock_guard lock(_impl->stateMutex);
    return _impl->caFile;
}

std::vector<std::string> DevServer::StartNotes() const {
    std::lock_guard lock(_impl->stateMutex);
    return _impl->notes;
}

// Goes to the fault table directly and does not need a running server; a fault added while serving
// can meet the next request.
void DevServer::AddFault(const Fault& fault) {
    _impl->faults.Add(fault);
}

// If the text cannot be parsed, the table stays unchanged and `error` holds the reason.
bool DevServer::AddFault(std::string_view text, std::string& error) {
    const std::optional<Fault> fault = Fault::Parse(text, error);
    if (fault) {
        _impl->faults.Add(*fault);
    }
    return fault.has_value();
}

void DevServer::ClearFaults() {
    _impl->faults.Clear();
}

std::vector<Fault> DevServer::Faults() const {
    return _impl->faults.Active();
}

// Before the first Start there is no service yet, so the settings it will be built with are
// returned.
TrackerSettings DevServer::Settings() const {
    std::lock_guard lock(_impl->stateMutex);
    return _impl->service ? _impl->service->Settings() : _impl->options.settings;
}

// Updates both the service, for the answers from now on, and the options, from which the first
// Start builds the service. The service is served first because the second step moves the value
// away.
void DevServer::SetSettings(TrackerSettings settings) {
    std::lock_guard lock(_impl->stateMutex);
    if (_impl->service) {
        _impl->service->SetSettings(settings);
    }
    _impl->options.settings = std::move(settings);
}

// Defines one reading method per record type. The state lock is held just while the pointer is
// fetched, so a long query does not block Start, Stop or other readers. Without a store, before
// the first Start, the result is empty; after Stop the records are still there.
#define GMDEV_VIEW(Type, Method)                                                                             \
    std::vector<RecordStore::Type> DevServer::Method() const {                                               \
        const RecordStore* store = _impl->Store();                                                           \
        return store ? store->Method() : std::vector<RecordStore::Type>{};                                   \
    }

GMDEV_VIEW(RequestRow, Requests)
GMDEV_VIEW(PlayerRow, Players)
GMDEV_VIEW(ProgressRow, Progress)
GMDEV_VIEW(LegacySessionRow, LegacySessions)
GMDEV_VIEW(SessionRecordRow, SessionRecords)
GMDEV_VIEW(KeyConfirmationRow, KeyConfirmations)
GMDEV_VIEW(AttributeRow, Attributes)
GMDEV_VIEW(PerformanceRow, PerformanceReports)

#undef GMDEV_VIEW

bool DevServer::CheckBindAddress(const std::string& address, bool useTls, std::string& error) {
    const std::string numeric = address == "localhost" ? "127.0.0.1" : address;
    // Large enough for the 16 bytes of an IPv6 address; the bytes are not used, as just the result
    // of the parsing counts.
    unsigned char buffer[16];
    if (inet_pton(AF_INET, numeric.c_str(), buffer) != 1 &&
        inet_pton(AF_INET6, numeric.c_str(), buffer) != 1) {
        error = "bind address \"" + address + "\" is not an IP address or localhost";
        return false;
    }
    if (!useTls && !IsLoopback(numeric)) {
        // The secret key travels in every request body: never in clear text over a network.
        error = "plain HTTP is only served on loopback addresses (127.0.0.1, ::1), not " + address;
        return false;
    }
    return true;
}

// Accepts the name as well as numbers, so callers can pass the bind address as the user gave it.
bool DevServer::IsLoopbackAddress(const std::string& address) {
    return address == "localhost" || IsLoopback(address);
}

// Reads all stored requests and compares endpoint names, so its cost grows with the record file.
// Records from earlier runs in the same data directory count too.
std::size_t DevServer::RequestCount(Endpoint endpoint) const {
    const std::vector<RecordStore::RequestRow> requests = Requests();
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& row) {
        return row.endpoint == EndpointName(endpoint);
    }));
}

std::vector<std::string> DevServer::DumpLines() const {
    const RecordStore* store = _impl->Store();
    // The namespace must be spelled out: a plain DumpLines would name this method and hide the
    // free function.
    return store ? gmdev::DumpLines(*store) : std::vector<std::string>{};
}

} // namespace gmdev
