/*
 * Opens the setup window, loads the settings file into a SetupState and runs frames until that
 * state asks to quit or launch, then returns which it was. In each frame CaptureKey may take a key
 * press before Dear ImGui sees it, and DrawSetup works on the same state. Starting the game is a
 * separate step: StartGame turns the outcome into a command line and spawns the game without
 * waiting for it.
 */
#include "setup/SetupProgram.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "assets/EmbeddedAssets.h"
#include "settings/SettingsFile.h"
#include "setup/ImGuiRenderer.h"
#include "setup/SetupPages.h"
#include "setup/SetupUi.h"

#include <backends/imgui_impl_sdl.h>

// The setup program's own environment, handed on to the game; POSIX leaves its declaration to the
// program.
extern char** environ;

namespace setup {

namespace {

constexpr int kStartWidth = 800;
constexpr int kStartHeight = 600;
constexpr float kFontPixels = 18.0f;

// Must be the first object made in RunSetupWindow, so that it is destroyed last: the window, the
// renderer and the open pads all have to go before SDL_Quit.
struct SdlSession {
    bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
    ~SdlSession() { SDL_Quit(); }
};

// Dear ImGui's context with Debian's SDL2 platform back end; our renderer draws its frames.
// Shut down in the reverse order.
class ImGuiSession {
  public:
    explicit ImGuiSession(SDL_Window* window) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ok_ = ImGui_ImplSDL2_InitForSDLRenderer(window);
    }
    ~ImGuiSession() {
        // The back end is shut down only if it started, and before the context, since its data
        // hangs off that context's IO.
        if (ok_) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

void UseGameFont(ImGuiIO& io) {
    const auto font = assets::FindEmbedded("DejaVuSans.ttf");
    // Without the embedded font, Dear ImGui falls back to its built-in one.
    if (font.empty()) return;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false; // the bytes are the program's own
    io.Fonts->AddFontFromMemoryTTF(const_cast<std::uint8_t*>(font.data()), int(font.size()),
                                   kFontPixels, &config);
}

bool IsProgram(const std::filesystem::path& path) {
    // With an error code the check gives false for a missing or unreadable path instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::filesystem::path OwnFolder() {
    // SDL allocates this string, so SDL_free must release it. It may be null, which gives an empty
    // folder.
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
    return base ? std::filesystem::path(base.get()) : std::filesystem::path();
}

} // namespace

SetupOutcome RunSetupWindow(const std::filesystem::path& file, const ENetAddress& findAt) {
    const SdlSession sdl;
    if (!sdl.ok) {
        std::cerr << "spacebattle-setup: cannot start SDL: " << SDL_GetError() << "\n";
        return SetupOutcome::Failed;
    }
    const WindowPtr window(SDL_CreateWindow("Space Battle Setup", SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, kStartWidth, kStartHeight,
                                            SDL_WINDOW_RESIZABLE));
    if (!window) {
        std::cerr << "spacebattle-setup: cannot open a window: " << SDL_GetError() << "\n";
        return SetupOutcome::Failed;
    }
    RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    // Falls back to software drawing where no renderer with vertical sync can be made.
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        std::cerr << "spacebattle-setup: cannot draw in the window: " << SDL_GetError() << "\n";
        return SetupOutcome::Failed;
    }

    const ImGuiSession imgui(window.get());
    if (!imgui.ok()) {
        std::cerr << "spacebattle-setup: cannot start the interface\n";
        return SetupOutcome::Failed;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the window is laid out afresh each time
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    UseGameFont(io);
    ApplyGameStyle(ImGui::GetStyle());
    ImGuiRenderer painter(renderer.get()); // after the font, which it uploads
    if (!painter.ok()) {
        std::cerr << "spacebattle-setup: cannot draw the interface: " << SDL_GetError() << "\n";
        return SetupOutcome::Failed;
    }

    SetupState state;
    // Replaces the default list, which has no target and so never asks.
    state.sessions = SessionList(findAt);
    settings::LoadedSettings loaded = settings::LoadSettingsFile(file, false);
    for (const std::string& message : loaded.messages)
        std::cerr << message << "\n";
    const bool complete = loaded.complete;
    OpenFile(state, file, loaded.settings, std::move(loaded.messages), complete);
    // Opens the pads that are already plugged in; the loop does it again whenever one comes or
    // goes.
    RefreshPads(state);

    while (!state.quit && state.launch == Launch::None) {
        SDL_Event event;
        // Waits a little for input so that an idle window costs next to nothing.
        bool have = SDL_WaitEventTimeout(&event, 50) != 0;
        // Drains every waiting event before drawing, so a burst of input costs one frame. With no
        // input the wait runs out after 50 ms, which still gives up to 20 frames a second.
        while (have) {
            if (event.type == SDL_QUIT) Ask(state, Intent::Quit);
            if (event.type == SDL_CONTROLLERDEVICEADDED ||
                event.type == SDL_CONTROLLERDEVICEREMOVED)
                RefreshPads(state);
            // A key taken for a binding is kept from Dear ImGui; otherwise binding an arrow key,
            // say, would also move the focus on the page.
            const bool taken = event.type == SDL_KEYDOWN && CaptureKey(state, event.key);
            if (!taken) ImGui_ImplSDL2_ProcessEvent(&event);
            have = SDL_PollEvent(&event) != 0;
        }
        // The back end goes first: it fills in the window size, the elapsed time and the mouse
        // that ImGui::NewFrame reads.
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawSetup(state);
        ImGui::Render();
        // The same blue as kBlue in SetupUi.h, so areas the interface leaves bare match it.
        SDL_SetRenderDrawColor(renderer.get(), 0, 28, 255, 255);
        SDL_RenderClear(renderer.get());
        painter.Draw(*ImGui::GetDrawData());
        SDL_RenderPresent(renderer.get());
    }
    switch (state.launch) {
    case Launch::None:
        break;
    case Launch::Play:
        return SetupOutcome::Play;
    case Launch::Host:
        return SetupOutcome::Host;
    case Launch::Join:
        return SetupOutcome::Join;
    case Launch::Watch:
        return SetupOutcome::Watch;
    }
    // Launch::None means the loop ended through quit.
    return SetupOutcome::Quit;
}

std::vector<std::string> GameArguments(const std::filesystem::path& file, SetupOutcome outcome,
                                       const std::string& watchAt) {
    // Host gives `--settings FILE --host`, Watch gives `--settings FILE --watch ADDRESS`, and Play
    // adds nothing.
    std::vector<std::string> arguments{"--settings", file.string()};
    if (outcome == SetupOutcome::Host) arguments.push_back("--host");
    if (outcome == SetupOutcome::Join) arguments.push_back("--join");
    if (outcome == SetupOutcome::Watch) arguments.insert(arguments.end(), {"--watch", watchAt});
    return arguments;
}

std::string StartGame(const std::filesystem::path& file, SetupOutcome outcome,
                      const std::string& watchAt) {
    const std::string program = GameProgram(OwnFolder(), IsProgram).string();
    std::vector<std::string> arguments = GameArguments(file, outcome, watchAt);
    // argv only points into program and arguments, so both must outlive the spawn, and arguments
    // must not change once the pointers are taken.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The spawn call finds the end of the list by this null.
    argv.push_back(nullptr);
    pid_t child = 0;
    // A name without a slash is searched for on PATH, while a full path is used as it is. The
    // error number is returned rather than left in errno.
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return "cannot start " + program + ": " + std::strerror(error);
    return "";
}

} // namespace setup
