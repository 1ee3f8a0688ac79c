// The floor of the session transfer: the least a client does that speaks the device link's rules
// with plain POSIX calls (no Qt, no event loop). At open it throws away what is waiting and lets the
// line stay quiet for 20 ms; a dump ends at its last line, an element line or store command at a
// line with "SUCCESS" or "ERR"; no byte for a second is a failure.
//   raw_client PORT fetch OUT      the four dumps; their lines go to OUT
//   raw_client PORT store LIST     every line of LIST as one request (what zoltctl store sends)
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

static int port = -1;
static std::string pending; // bytes after the last complete line
static std::vector<std::string> lines;
static bool afterCR = false; // a line ends at CR LF, LF or CR

// Reads until done(lines) or no byte for quietMs; false on silence.
template <class Done> static bool collect(int quietMs, Done done) {
    char buf[4096];
    pollfd p{port, POLLIN, 0};
    while (!done()) {
        if (poll(&p, 1, quietMs) <= 0) return false;
        const ssize_t n = read(port, buf, sizeof buf);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\r' || c == '\n') {
                lines.push_back(pending);
                pending.clear();
            } else
                pending += c;
        }
    }
    return true;
}

static bool request(const std::string& text, int quietMs, bool (*done)()) {
    lines.clear();
    pending.clear();
    return write(port, text.data(), text.size()) == ssize_t(text.size()) && collect(quietMs, done);
}

static bool lastHas(const char* marker) {
    return !lines.empty() && lines.back().find(marker) != std::string::npos;
}
static bool presetsDone() {
    if (!lastHas("<PreL10-")) return false;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->find("Preset") != std::string::npos) return it->back() == '8';
    return false;
}
// The first line with "SUCCESS" or "ERR", or null.
static const std::string* verdictLine() {
    for (const std::string& l : lines)
        if (l.find("SUCCESS") != std::string::npos || l.find("ERR") != std::string::npos) return &l;
    return nullptr;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    port = open(argv[1], O_RDWR | O_NOCTTY);
    termios2 t{};
    if (port < 0 || ioctl(port, TCGETS2, &t) != 0) return perror(argv[1]), 1;
    t.c_iflag = t.c_oflag = t.c_lflag = 0; // raw: 8N1, no flow control, 128000 baud
    t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER;
    t.c_ispeed = t.c_ospeed = 128000;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (ioctl(port, TCSETS2, &t) != 0 || ioctl(port, TCFLSH, TCIFLUSH) != 0) return perror(argv[1]), 1;
    collect(20, [] { return false; }); // the line must be quiet before the first request
    const std::string mode = argv[2];
    if (mode == "fetch") {
        std::ofstream out(argv[3], std::ios::binary);
        const std::pair<const char*, bool (*)()> dumps[] = {{"<a>", presetsDone},
                                                            {"<b>", [] { return lastHas("<Patt40-"); }},
                                                            {"<c>", [] { return lastHas("<Rhym40-"); }},
                                                            {"<d>", [] { return lastHas("<CSeq5-"); }}};
        for (const auto& [command, done] : dumps) {
            if (!request(command, 1000, done))
                return std::fprintf(stderr, "%s: no whole answer\n", command), 1;
            for (const std::string& l : lines)
                out << l << "\r\n";
        }
        return out.good() ? 0 : 1;
    }
    if (mode != "store") return 2;
    std::ifstream list(argv[3]);
    for (std::string line; std::getline(list, line);)
        if (!request(line, 1000, [] { return verdictLine() != nullptr; }) ||
            verdictLine()->find("SUCCESS") == std::string::npos)
            return std::fprintf(stderr, "%s: not accepted\n", line.c_str()), 1;
    return 0;
}
