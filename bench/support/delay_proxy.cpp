// The delaying proxy: one thread, one client at a time, each direction a queue of chunks due.
#include "delay_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "ser2net.h"
#include "session.h"

namespace bench {

namespace {

// Turns Nagle's algorithm off. Otherwise a small chunk could wait for the acknowledgement of the
// one before it, and that wait would add to the delay the proxy is meant to impose.
void no_delay(int fd) {
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

struct Chunk {
    // On the clock of now_seconds(). Every chunk gets the same one_way_, so a queue is in order of
    // due time and its front is the next to go.
    double due;
    std::vector<uint8_t> bytes;
};

// One direction of a connection: what was read, and when it is to be written on.
struct Direction {
    int from = -1, to = -1;
    bool from_program = false;
    std::deque<Chunk> queue;
};

} // namespace

DelayProxy::DelayProxy(uint16_t upstream_port, double round_trip_seconds, Observer observer)
    : upstream_port_(upstream_port), one_way_(round_trip_seconds / 2),
      observer_(std::move(observer)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = telvyra::peers::loopback_address(0);
    socklen_t length = sizeof a;
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 4);
    // The socket was bound to port 0, so the kernel chose the port; it has to be read back here
    // for port() to report it.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    // Started last, because run() uses the listener and the members set above.
    thread_ = std::thread([this] { run(); });
}

DelayProxy::~DelayProxy() {
    // run() looks at the flag at least about every 50 ms, the longest its polls wait. The listener
    // is closed only after the join, so the thread never polls a closed descriptor.
    stopping_ = true;
    thread_.join();
    close(listener_);
}

void DelayProxy::run() {
    while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = telvyra::peers::loopback_address(upstream_port_);
        if (connect(upstream, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            close(upstream);
            close(client);
            continue;
        }
        no_delay(client);
        no_delay(upstream);
        Direction ways[2];
        ways[0] = Direction{client, upstream, true, {}};
        ways[1] = Direction{upstream, client, false, {}};
        bool open = true;
        while (open && !stopping_) {
            double next_due = INFINITY;
            for (const Direction& d : ways)
                if (!d.queue.empty()) next_due = std::min(next_due, d.queue.front().due);
            const double wait_s =
                std::isfinite(next_due) ? std::max(0.0, next_due - now_seconds()) : 0.05;
            // The order matches ways: index 0 is read from the client, index 1 from the upstream
            // side.
            pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            // Rounded up to whole milliseconds: a chunk due in 12.3 ms gives a wait of 13 ms,
            // where rounding down would spin through the last 0.3 ms. The cap of 50 ms keeps
            // stopping_ noticed while the line is idle.
            poll(fds, 2, static_cast<int>(std::ceil(std::min(wait_s, 0.05) * 1000)));
            for (int i = 0; i < 2; ++i) {
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                uint8_t buffer[4096];
                const ssize_t n = read(ways[i].from, buffer, sizeof buffer);
                // End of stream or an error on either side ends the whole connection. Chunks
                // already due still go out in the loop below; later ones are dropped with their
                // queue.
                if (n <= 0) {
                    open = false;
                    break;
                }
                // With a round trip of 0.040 s, a chunk read at 10.000 is due at 10.020.
                ways[i].queue.push_back(Chunk{now_seconds() + one_way_, {buffer, buffer + n}});
            }
            for (Direction& d : ways) {
                while (!d.queue.empty() && d.queue.front().due <= now_seconds()) {
                    const Chunk& c = d.queue.front();
                    if (observer_)
                        observer_(now_seconds(), c.bytes.data(), c.bytes.size(), d.from_program);
                    if (write(d.to, c.bytes.data(), c.bytes.size()) < 0) open = false;
                    d.queue.pop_front();
                }
            }
        }
        close(client);
        close(upstream);
    }
}

} // namespace bench
