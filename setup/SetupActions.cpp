// What the setup program's buttons and keys do to its state, apart from drawing.
#include <SDL.h>

#include "platform/sdl/KeyTable.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"
#include "setup/SetupPages.h"
#include "setup/SetupState.h"

namespace setup {

namespace {

// Clears the clash mark with every new message, so Save has to set it after calling this.
void SetStatus(SetupState& state, std::string status, bool error) {
    state.status = std::move(status);
    state.statusIsError = error;
    state.statusIsClash = false;
}

// Runs only after a successful save. Setting quit or launch is what ends the window's loop; a
// plain Save sets neither and the window stays open.
void Leave(SetupState& state, Intent intent) {
    switch (intent) {
    case Intent::Save:
        break;
    case Intent::Quit:
        state.quit = true;
        break;
    case Intent::Play:
        state.launch = Launch::Play;
        break;
    case Intent::Host:
        state.launch = Launch::Host;
        break;
    case Intent::Join:
        state.launch = Launch::Join;
        break;
    case Intent::Watch:
        state.launch = Launch::Watch;
        break;
    }
}

// Saves, unless the file must first be confirmed; then does what the save was for.
void SaveThen(SetupState& state, Intent intent) {
    // Checked before saving, so a refused Join or Watch leaves the file untouched.
    if ((intent == Intent::Join || intent == Intent::Watch) && state.settings.lastHost.empty()) {
        SetStatus(state, "Give the host to join first (Network page)", true);
        return;
    }
    // The intent is parked in pending; a Yes in Answer sets overwriteConfirmed and calls this
    // again, which then gets past this test.
    if (state.fileIncomplete && !state.overwriteConfirmed) {
        state.question = Question::OverwriteIncomplete;
        state.pending = intent;
        return;
    }
    if (Save(state)) Leave(state, intent);
}

} // namespace

void OpenFile(SetupState& state, const std::filesystem::path& file,
              const settings::Settings& settings, std::vector<std::string> messages,
              bool complete) {
    state.file = file;
    // Both copies start equal, so Quit asks nothing until something is edited.
    state.settings = state.saved = settings;
    state.fileMessages = std::move(messages);
    state.fileIncomplete = !complete;
    state.overwriteConfirmed = false;
    state.typedWidth = settings.windowWidth;
    state.typedHeight = settings.windowHeight;
}

void JoinFound(SetupState& state, const net::FoundSession& found) {
    // The host must be set before Ask: SaveThen refuses a Join with an empty host, and the save
    // writes this address to the file the game reads.
    state.settings.lastHost = found.Address();
    Ask(state, Intent::Join);
}

void WatchFound(SetupState& state, const net::FoundSession& found) {
    state.settings.lastHost = found.Address();
    Ask(state, Intent::Watch);
}

void RefreshPads(SetupState& state) {
    // The old handles are dropped first, then the pads are opened again. Joysticks that are not
    // game controllers take no place: with a plain stick at index 0 and a controller at index 1,
    // the controller becomes pads[0].
    state.pads.clear();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) continue;
        GameControllerPtr pad(SDL_GameControllerOpen(index));
        if (pad) state.pads.push_back(std::move(pad));
    }
}

bool CaptureKey(SetupState& state, const SDL_KeyboardEvent& key) {
    if (state.capturePlayer < 0) return false;
    // A held key's repeats are swallowed but not bound, so the key that was already down when the
    // capture began does not become the binding.
    if (key.repeat) return true;
    const int player = state.capturePlayer, action = state.captureAction;
    // Ends the capture before the key is judged, so Escape or a refused key also stops the
    // waiting; the player has to start it again.
    state.capturePlayer = state.captureAction = -1;
    if (key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        SetStatus(state, "Key left as it was", false);
        return true;
    }
    switch (BindKey(state.settings.keys, player, action, VirtualKeyOf(key.keysym.scancode))) {
    case BindResult::Bound:
        SetStatus(state, "", false);
        break;
    case BindResult::NoKey:
        SetStatus(state,
                  std::string("The game cannot use ") + SDL_GetScancodeName(key.keysym.scancode),
                  true);
        break;
    case BindResult::ReservedKey:
    case BindResult::NoSuchAction:
        SetStatus(state, "That key is not for the players", true);
        break;
    }
    return true;
}

bool Save(SetupState& state) {
    // A clash blocks every path that saves, so Play, Host, Join and Watch cannot start with two
    // actions on one key.
    if (!settings::FindKeyClashes(state.settings.keys).empty()) {
        SetStatus(state, "Two actions share a key (in red): give one of them another key first",
                  true);
        state.statusIsClash = true;
        return false;
    }
    const std::string error = settings::SaveSettingsFile(state.file, state.settings);
    // Saving keeps no comments; the writer keeps a file that held more as FILE.bak.
    SetStatus(state,
              error.empty() ? "Saved to " + state.file.string() +
                                  " (comments are not kept; a file that had them is kept as " +
                                  settings::BackupPath(state.file).string() + ")"
                            : error,
              !error.empty());
    if (!error.empty()) return false;
    // Reached only once the file is written. A failed save keeps the old copy, so Quit still sees
    // unsaved changes, and keeps fileIncomplete, so the overwrite question is not lost.
    state.saved = state.settings;
    state.fileMessages.clear();
    state.fileIncomplete = false;
    return true;
}

void Ask(SetupState& state, Intent intent) {
    // One question at a time: a second request would replace the pending intent that the open
    // question is about.
    if (state.question != Question::None) return;
    if (intent != Intent::Quit) {
        SaveThen(state, intent);
    } else if (state.settings != state.saved) {
        state.question = Question::UnsavedChanges;
        state.pending = intent;
    } else {
        state.quit = true;
    }
}

void Answer(SetupState& state, Reply reply) {
    const Question question = state.question;
    // Cleared before the reply is acted on, because SaveThen may put the next question. Quitting
    // with edits to an incomplete file and answering Yes leads to OverwriteIncomplete with Quit
    // still pending; clearing afterwards would wipe that question.
    state.question = Question::None;
    switch (question) {
    case Question::None:
        break;
    case Question::UnsavedChanges:
        if (reply == Reply::Yes) SaveThen(state, state.pending);
        // Cancel matches neither test, so it only closes the question.
        if (reply == Reply::No) state.quit = true;
        break;
    case Question::OverwriteIncomplete:
        if (reply != Reply::Yes) {
            SetStatus(state, "Not saved", false);
            break;
        }
        state.overwriteConfirmed = true;
        SaveThen(state, state.pending);
        break;
    }
}

} // namespace setup
