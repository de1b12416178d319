#include "platform/sdl/PresentProbe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/SdlPtr.h"

namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER
// A child that has not answered by then is taken to have no accelerated renderer.
constexpr int kAnswerWithinMs = 5000;

std::string OpenGlRendererString() {
    using GetString = const unsigned char*(SDLCALL*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* text = getString(kGlRenderer);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// The child: its own SDL, a hidden window, an accelerated renderer; the two names on `out`,
// one a line. It never returns, and leaves the parent's handlers and exit work alone.
[[noreturn]] void Probe(int out) {
    for (int sig : {SIGINT, SIGTERM, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGPIPE})
        ::signal(sig, SIG_DFL);
    std::string answer;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        WindowPtr probe(SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN));
        if (probe) {
            RendererPtr renderer(SDL_CreateRenderer(probe.get(), -1, SDL_RENDERER_ACCELERATED));
            SDL_RendererInfo info;
            if (renderer && SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.name) {
                answer = info.name;
                answer += '\n';
                // The renderer has made its context current.
                if (answer.rfind("opengl", 0) == 0) answer += OpenGlRendererString();
                answer += '\n';
            }
        }
    }
    for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t n = ::write(out, answer.data() + sent, answer.size() - sent);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) sent += std::size_t(n);
    }
    ::_exit(0);
}

// Control characters from a driver's string stay out of logs.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

} // namespace

PresentProbe::PresentProbe() {
    const char* variable = SDL_getenv(kPresentPathVariable);
    override_ = variable ? variable : "";
    const PresentChoice asked = ChoosePresentPath(override_, "", "");
    if (!override_.empty() && !asked.OverrideIgnored) {
        collected_ = true;
        return;
    }
#if defined(__linux__)
    // No graphics device: no renderer worth asking about (Xvfb, a server, a container).
    if (!HasGpuDevice()) {
        collected_ = true;
        return;
    }
#endif
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        collected_ = true; // no probe: the software path, which always works
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ends[0]);
        Probe(ends[1]);
    }
    ::close(ends[1]);
    if (child_ < 0) {
        ::close(ends[0]);
        collected_ = true;
        return;
    }
    answer_ = ends[0];
}

PresentProbe::~PresentProbe() {
    if (answer_ >= 0) ::close(answer_);
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

void PresentProbe::Collect() {
    collected_ = true;
    if (answer_ < 0) return;
    std::string text;
    char buffer[512];
    pollfd wait{answer_, POLLIN, 0};
    // Two short lines; a driver that writes more is cut.
    while (text.size() < 4096 && ::poll(&wait, 1, kAnswerWithinMs) > 0) {
        const ssize_t n = ::read(answer_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
    }
    ::close(answer_);
    answer_ = -1;
    // Done with it, or it was too slow. Its teardown (a whole OpenGL stack) is not waited for
    // here: the game goes on, and the destructor reaps it.
    ::kill(child_, SIGKILL);
    const std::size_t line = text.find('\n');
    if (line == std::string::npos) return;
    rendererName_ = Printable(text.substr(0, line));
    const std::size_t end = text.find('\n', line + 1);
    if (end != std::string::npos) glRenderer_ = Printable(text.substr(line + 1, end - line - 1));
}

PresentChoice PresentProbe::Result() {
    if (!collected_) Collect();
    return ChoosePresentPath(override_, rendererName_, glRenderer_);
}
