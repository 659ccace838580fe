/*
 * Finds sockets of this process by walking /proc/self/fd and asking the kernel for their
 * endpoints; nothing is remembered between calls. Cut, CutAll and CutWhere differ just in the test
 * they hand to ForEachConnection, which shuts down the connections the test accepts.
 * RaiseListenBacklog walks the descriptors itself, because it looks for listening sockets, which
 * the shared walk leaves out. Sockets are shut down but not closed here, so a descriptor number
 * stays with its owner until that closes it.
 */
#include "ConnectionCutter.h"

#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <netdb.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace gmdev {

namespace {

// Addresses are compared as text, so callers must pass the form getnameinfo writes: "::1", not
// "0:0:0:0:0:0:0:1".
struct Endpoint {
    std::string address;
    int port = -1;
};

// The numeric flags keep getnameinfo from looking up names, which could block, and make the
// service a string of digits for atoi.
bool ReadEndpoint(const sockaddr_storage& storage, socklen_t length, Endpoint& out) {
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&storage), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return false;
    }
    out.address = host;
    out.port = std::atoi(service);
    return true;
}

// Shuts down every connected socket of the process whose endpoints (and whether received bytes
// wait unread in it) `matches` accepts; returns how many it shut down.
int ForEachConnection(
    const std::function<bool(const Endpoint& local, const Endpoint& peer, bool unread)>& matches) {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return 0;
    }
    const int ownFd = dirfd(dir);
    int cut = 0;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Leaves out "." and "..", which do not start with a digit, and the descriptor of this
        // directory listing itself.
        if (end == entry->d_name || *end != '\0' || fd == ownFd) {
            continue;
        }
        struct stat info {};
        // Another thread may have closed the descriptor since it was listed; fstat then fails and
        // the entry is passed over, like files and pipes.
        if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode)) {
            continue;
        }
        sockaddr_storage localStorage{};
        sockaddr_storage peerStorage{};
        socklen_t localLength = sizeof localStorage;
        socklen_t peerLength = sizeof peerStorage;
        Endpoint local;
        Endpoint peer;
        // getpeername fails on a socket without a peer, which is what keeps listening sockets out
        // of the walk.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&localStorage), &localLength) !=
                0 ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peerStorage), &peerLength) != 0 ||
            !ReadEndpoint(localStorage, localLength, local) || !ReadEndpoint(peerStorage, peerLength, peer)) {
            continue;
        }
        int waiting = 0;
        // FIONREAD gives the number of received bytes not read yet. If the call fails, the
        // connection counts as having none.
        const bool unread = ioctl(static_cast<int>(fd), FIONREAD, &waiting) == 0 && waiting > 0;
        if (matches(local, peer, unread) && shutdown(static_cast<int>(fd), SHUT_RDWR) == 0) {
            ++cut;
        }
    }
    closedir(dir);
    return cut;
}

} // namespace

bool ConnectionCutter::RaiseListenBacklog(int localPort, int backlog) {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return false;
    }
    const int ownFd = dirfd(dir);
    bool raised = false;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ownFd) {
            continue;
        }
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        Endpoint local;
        // Accepted connections share the listening port, so SO_ACCEPTCONN is needed to tell them
        // apart. The call also fails on descriptors that are not sockets, which skips those.
        if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 ||
            !listening ||
            getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&storage), &length) != 0 ||
            !ReadEndpoint(storage, length, local) || local.port != localPort) {
            continue;
        }
        // listen() again on a listening socket only changes its queue's length.
        raised = listen(static_cast<int>(fd), backlog) == 0 || raised;
    }
    closedir(dir);
    return raised;
}

// The local port separates accepted connections from outgoing ones, which have the server's port
// at the peer end. `decide` runs in the calling thread during the walk, so locks the caller holds
// stay held.
int ConnectionCutter::CutWhere(
    const std::string& localAddress, int localPort,
    const std::function<bool(const std::string& peerAddress, int peerPort, bool unread)>& decide) {
    return ForEachConnection([&](const Endpoint& local, const Endpoint& peer, bool unread) {
        return local.port == localPort && (localAddress.empty() || local.address == localAddress) &&
               decide(peer.address, peer.port, unread);
    });
}

bool ConnectionCutter::Cut(const std::string& localAddress, int localPort, const std::string& peerAddress,
                           int peerPort) {
    // A client in the same process owns a socket with the ends swapped. For a client port 50000
    // and a server port 8443, the server's socket has local 8443 and peer 50000 and is cut; the
    // client's has them reversed and does not match.
    return ForEachConnection([&](const Endpoint& local, const Endpoint& peer, bool) {
               return local.port == localPort && peer.port == peerPort && local.address == localAddress &&
                      peer.address == peerAddress;
           }) > 0;
}

int ConnectionCutter::CutAll(const std::string& localAddress, int localPort) {
    return ForEachConnection([&](const Endpoint& local, const Endpoint&, bool) {
        return local.port == localPort && (localAddress.empty() || local.address == localAddress);
    });
}

} // namespace gmdev
