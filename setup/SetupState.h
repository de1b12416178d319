#pragma once
// What the setup program's window works on: the settings being edited and where they go.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/SdlPtr.h"
#include "settings/Settings.h"
#include "setup/SessionList.h"
#include "setup/TestSound.h"

namespace setup {

// What a button asks for. All but Quit save first; Play, Host and Join then start the game.
enum class Intent { Save, Play, Host, Join, Watch, Quit };
// A question the window puts before it does what was asked.
enum class Question {
    None,
    UnsavedChanges,      // Quit with changes not saved: save, discard or stay
    OverwriteIncomplete, // the file had lines that were not read: write over it anyway?
};
enum class Reply { Yes, No, Cancel };
// How the game is started once the window closes.
enum class Launch { None, Play, Host, Join, Watch };

struct SetupState {
    std::filesystem::path file;
    settings::Settings settings;
    settings::Settings saved;              // what the file holds, to tell unsaved changes
    std::vector<std::string> fileMessages; // what was wrong with the file as it was read
    bool fileIncomplete = false;           // some of the file was not read: saving drops it
    bool overwriteConfirmed = false;
    std::string status; // the last thing done, or why it failed
    bool statusIsError = false;
    bool statusIsClash = false; // the status is the clash refusal, gone with the clash

    // The action waiting for a key: player 0..3 and action 0..4, or -1 for none.
    int capturePlayer = -1;
    int captureAction = -1;

    int page = 0; // the page shown, Keys first

    // The window size as typed; the settings take it once it is a size the game can use.
    int typedWidth = 0;
    int typedHeight = 0;

    std::vector<GameControllerPtr> pads; // in plug order
    SessionList sessions;                // the Network page's; asks nowhere unless told where
    TestSound sound;

    Question question = Question::None;
    Intent pending = Intent::Save; // what the question is about

    bool quit = false;
    Launch launch = Launch::None;
};

// A state for editing `file`, whose reading gave `settings` and `messages`.
void OpenFile(SetupState& state, const std::filesystem::path& file,
              const settings::Settings& settings, std::vector<std::string> messages, bool complete);

// Opens every connected game controller afresh, in plug order.
void RefreshPads(SetupState& state);

// Gives a waiting action the key of this key press; true when the event was taken.
bool CaptureKey(SetupState& state, const SDL_KeyboardEvent& key);

// Joins a session the Network page found: its address and port become the host to join.
void JoinFound(SetupState& state, const net::FoundSession& found);
// Watch on a found session's row: the game watches it (the host is kept as Join keeps it).
void WatchFound(SetupState& state, const net::FoundSession& found);

// Saves to the state's file; false (with the message in the status) when it cannot.
bool Save(SetupState& state);

// A button was pressed: does it, or puts the question that must be answered first.
void Ask(SetupState& state, Intent intent);
// The answer to the question being put.
void Answer(SetupState& state, Reply reply);

// The whole window for one frame.
void DrawSetup(SetupState& state);

} // namespace setup
