// udp-relay: stands between machines of a session on 127.0.0.1 as a bad network would. Each
// datagram, either way, is lost with a given chance or else delivered after a delay drawn
// between two bounds, from a seeded generator. It stops by itself after --seconds.
//
//   udp-relay --to PORT [--listen PORT] [--drop 0.1] [--delay 50-150] [--seed N] [--seconds S]
//             [--hold KIND:MS]
//
// --hold delays every datagram towards a client that carries a session message of that kind
// (its header: 'S', 'B', version, KIND) by MS more, so that it comes after what was sent later.
//
// Prints the port it listens on (useful with --listen 0) on its first line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The defaults hold for options not given, except toPort: its 0 is outside the range Parse
// accepts, so --to must be given.
struct Settings {
    int listenPort = 0;
    int toPort = 0;
    double drop = 0.10;
    int delayMin = 50;
    int delayMax = 150;
    unsigned seed = 1;
    int seconds = 600;
    // -1 means no hold: Carries then skips its loop and matches nothing.
    int holdKind = -1;
    int holdMs = 0;
};

// Whether the datagram carries a session message of `kind` anywhere in it (ENet wraps ours).
bool Carries(const char* bytes, std::size_t size, int kind) {
    // Adding 4 to the position, not subtracting it from the unsigned size, keeps a datagram under
    // four bytes from wrapping: size 3 gives no pass, size 4 one. The cast lets kinds above 127
    // match where char is signed.
    for (std::size_t at = 0; kind >= 0 && at + 4 <= size; ++at)
        if (bytes[at] == 'S' && bytes[at + 1] == 'B' && (unsigned char)bytes[at + 3] == kind)
            return true;
    return false;
}

// A datagram waiting for its time. The sending socket is stored too, since its port is the source
// address the receiver sees and answers.
struct Datagram {
    Clock::time_point due;
    int socket;
    sockaddr_in to;
    std::vector<char> bytes;
    // Lets std::greater put the earliest due time on top of the queue, which by default would give
    // the latest.
    bool operator>(const Datagram& other) const { return due > other.due; }
};

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Port 0 lets the system pick a free one. A failure ends the program with 1, so callers need not
// check the descriptor, which is theirs to close.
int BoundSocket(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address = Loopback(port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("udp-relay: socket");
        std::exit(1);
    }
    return fd;
}

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: udp-relay --to PORT [--listen PORT] [--drop P] [--delay MIN-MAX] "
                         "[--seed N] [--seconds S] [--hold KIND:MS]\n");
    std::exit(2);
}

// Options come in pairs, so a name without a value ends in Usage; a repeated option overrides the
// earlier one.
Settings Parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) Usage();
        const std::string value = argv[++i];
        // The number readers leave this at the first character they did not use, so "80x" is
        // refused below. The sscanf options check their own fields and set it to null to skip that
        // test.
        char* end = nullptr;
        if (arg == "--to")
            s.toPort = int(std::strtol(value.c_str(), &end, 10));
        else if (arg == "--listen")
            s.listenPort = int(std::strtol(value.c_str(), &end, 10));
        else if (arg == "--drop")
            s.drop = std::strtod(value.c_str(), &end);
        else if (arg == "--seed")
            s.seed = unsigned(std::strtoul(value.c_str(), &end, 10));
        else if (arg == "--seconds")
            s.seconds = int(std::strtol(value.c_str(), &end, 10));
        else if (arg == "--delay") {
            if (std::sscanf(value.c_str(), "%d-%d", &s.delayMin, &s.delayMax) != 2) Usage();
            end = nullptr;
        } else if (arg == "--hold") {
            if (std::sscanf(value.c_str(), "%d:%d", &s.holdKind, &s.holdMs) != 2) Usage();
            end = nullptr;
        } else
            Usage();
        if (end && *end != '\0') Usage();
    }
    if (s.toPort <= 0 || s.toPort > 65535 || s.listenPort < 0 || s.listenPort > 65535 ||
        s.drop < 0 || s.drop > 1 || s.delayMin < 0 || s.delayMax < s.delayMin || s.seconds <= 0 ||
        (s.holdKind != -1 && (s.holdKind < 0 || s.holdKind > 255 || s.holdMs < 0)))
        Usage();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const Settings settings = Parse(argc, argv);
    const int listener = BoundSocket(settings.listenPort);
    sockaddr_in bound{};
    socklen_t boundSize = sizeof bound;
    // Asks for the port really bound, which differs from the setting when that is 0.
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &boundSize);
    std::printf("%d\n", ntohs(bound.sin_port));
    // Output to a pipe is buffered, so without the flush a program waiting for the port would not
    // see it yet.
    std::fflush(stdout);

    std::mt19937 random(settings.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> delay(settings.delayMin, settings.delayMax);
    const sockaddr_in target = Loopback(settings.toPort);

    // One socket towards the target per client, so replies find their way back.
    std::map<std::pair<std::uint32_t, std::uint16_t>, int> upstreamOf;
    // The reverse of upstreamOf, filled together with it: it tells which client a reply on an
    // upstream socket belongs to.
    std::map<int, sockaddr_in> clientOf;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> inFlight;
    long forwarded = 0, dropped = 0;
    const auto end = Clock::now() + std::chrono::seconds(settings.seconds);

    // Reads one datagram and either loses it or queues it. From the listener, `via` is replaced by
    // the client's upstream socket and the target is the destination; from an upstream socket,
    // `via` and `to` lead back to the client.
    auto take = [&](int from, int via, const sockaddr_in& to) {
        char buffer[65536];
        sockaddr_in source{};
        socklen_t sourceSize = sizeof source;
        const ssize_t size = recvfrom(from, buffer, sizeof buffer, 0,
                                      reinterpret_cast<sockaddr*>(&source), &sourceSize);
        // Only errors are skipped; size 0 is a valid empty datagram and goes on.
        if (size < 0) return;
        if (from == listener) {
            const auto key = std::make_pair(source.sin_addr.s_addr, source.sin_port);
            auto it = upstreamOf.find(key);
            // A client is known by address and port. A new one gets its own socket, which joins
            // the poll on the next pass of the main loop.
            if (it == upstreamOf.end()) {
                const int upstream = BoundSocket(0);
                it = upstreamOf.emplace(key, upstream).first;
                clientOf[upstream] = source;
            }
            via = it->second;
        }
        // The draw is below 1, so a drop of 0 loses nothing and 1 loses everything. A lost
        // datagram uses no delay draw, so a seed repeats a run only if datagrams arrive in the
        // same order.
        if (chance(random) < settings.drop) {
            ++dropped;
            return;
        }
        int late = delay(random);
        if (from != listener && Carries(buffer, std::size_t(size), settings.holdKind))
            late += settings.holdMs;
        // With a drawn delay of 80 and a hold of 200 it is due in 280 ms, behind a later one due
        // sooner.
        const Datagram datagram{Clock::now() + std::chrono::milliseconds(late), via,
                                from == listener ? target : to,
                                std::vector<char>(buffer, buffer + size)};
        inFlight.push(datagram);
    };

    while (Clock::now() < end) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const auto& [upstream, client] : clientOf)
            fds.push_back({upstream, POLLIN, 0});
        // At most 50 ms, so that the end time is checked even when nothing arrives.
        int wait = 50;
        if (!inFlight.empty()) {
            const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
                inFlight.top().due - Clock::now());
            // Due in 20 ms waits 20, in 300 waits 50. An overdue datagram gives a negative count,
            // raised to 0 because poll takes a negative timeout as waiting without limit.
            wait = std::max(0, std::min(wait, int(until.count())));
        }
        poll(fds.data(), fds.size(), wait);
        // Takes one datagram a socket; any left keep it readable, so the next poll returns at
        // once.
        for (const pollfd& fd : fds) {
            if ((fd.revents & POLLIN) == 0) continue;
            if (fd.fd == listener)
                take(listener, -1, target);
            else
                take(fd.fd, listener, clientOf[fd.fd]);
        }
        while (!inFlight.empty() && inFlight.top().due <= Clock::now()) {
            // A reference into the queue, valid only until the pop below.
            const Datagram& datagram = inFlight.top();
            sendto(datagram.socket, datagram.bytes.data(), datagram.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&datagram.to), sizeof datagram.to);
            ++forwarded;
            inFlight.pop();
        }
    }
    // Datagrams still waiting at the end are in neither count.
    std::fprintf(stderr, "udp-relay: forwarded %ld, dropped %ld\n", forwarded, dropped);
    for (const auto& [upstream, client] : clientOf)
        close(upstream);
    close(listener);
    return 0;
}
