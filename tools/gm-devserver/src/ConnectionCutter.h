#pragma once

#include <functional>
#include <string>

namespace gmdev {

// Shuts down connection sockets of this process by their addresses. The HTTP library keeps its
// connection sockets to itself; this finds them among the process's open descriptors (Linux
// /proc/self/fd) by local and peer address and shuts them down in both directions, which the
// library then notices and closes on its own. Addresses are numeric ("127.0.0.1", "::1").
class ConnectionCutter {
public:
    // Cuts the one connection whose local and peer endpoints are exactly these; returns whether
    // it was found.
    static bool Cut(const std::string& localAddress, int localPort, const std::string& peerAddress,
                    int peerPort);

    // Cuts every accepted connection on local port `localPort` (with local address
    // `localAddress`, or any address when it is empty); returns how many were cut. Listening
    // sockets and outgoing connections are left alone.
    static int CutAll(const std::string& localAddress, int localPort);

    // Lets the listening socket on `localPort` queue up to `backlog` connections that are not
    // accepted yet (the HTTP library asks for 5, so a crowd of connections would wait in the
    // kernel, out of sight of the header time-out). Returns whether it was found.
    static bool RaiseListenBacklog(int localPort, int backlog);

    // Offers every accepted connection on local port `localPort` (local address as for CutAll) to
    // `decide` with its peer's address and port and whether bytes it sent wait unread, and cuts
    // those it returns true for; returns how many were cut.
    static int
    CutWhere(const std::string& localAddress, int localPort,
             const std::function<bool(const std::string& peerAddress, int peerPort, bool unread)>& decide);
};

} // namespace gmdev
