/*
 * Opens the path once and makes each later check on the open descriptor, so what is checked is
 * what is read. Failures come back as an empty optional with the reason in problem, and the
 * descriptor closes on each way out. The limit is tested from the reported size first and again
 * while reading.
 */
#include "replay/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Whole multiples of 1 MiB print in MiB: 67108864 gives "64 MiB", 1500 gives "1500 bytes".
std::string Size(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& problem,
                                          std::size_t limit) {
    const std::string cannot = "cannot read " + path + ": ";
    // A named pipe waits here for its writer, as pipes do.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        problem = cannot + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        problem = cannot + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        problem = cannot + "it is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        problem = cannot + "it is not a file or a pipe";
        return std::nullopt;
    }
    // A pipe has no size to ask for, so only the loop below can hold it to the limit.
    if (S_ISREG(info.st_mode) && std::size_t(info.st_size) > limit) {
        problem = cannot + "it is larger than " + Size(limit);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // A signal came before any byte was read, so nothing is lost by trying again.
            if (errno == EINTR) continue;
            problem = cannot + std::strerror(errno);
            return std::nullopt;
        }
        // Tested before the append, so text never passes limit, even if a regular file grows after
        // fstat.
        if (text.size() + std::size_t(got) > limit) {
            problem = cannot + "it is larger than " + Size(limit);
            return std::nullopt;
        }
        text.append(buffer, std::size_t(got));
    }
    return text;
}
