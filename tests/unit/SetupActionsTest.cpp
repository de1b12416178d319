// The setup program's buttons as its state sees them: what is saved, what is asked first, and
// what is never written over without the player's word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "net/DiscoveryResponder.h"

#include "settings/SettingsFile.h"
#include "setup/SetupPages.h"
#include "setup/SetupProgram.h"
#include "setup/SetupState.h"

namespace {

using setup::Intent;
using setup::Launch;
using setup::Question;
using setup::Reply;

// Each test works on a settings file in a folder of its own. SetUp only prepares the folder and
// the path, so a test must call Open() before it touches state(), which dereferences a pointer
// that is null until then.
class SetupActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test's name
        // does the same for tests within one process.
        folder_ = std::filesystem::temp_directory_path() /
                  ("spacebattle-setup-actions-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since some tests
        // check that no settings file exists.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Only the path is set here. A test that calls Open() without Write() starts with no file
        // at all.
        file_ = folder_ / "settings.toml";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The temporary stream truncates the file, then closes at the end of the statement, so the
    // text can be read back by the next call.
    void Write(const std::string& text) { std::ofstream(file_) << text; }
    // Reads the raw bytes without the settings loader, so a test can tell whether a file was left
    // exactly as it was. A missing file gives an empty string.
    std::string Text() const {
        std::ifstream in(file_);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Opens the file afresh, as the setup program does.
    void Open() {
        // A new state drops the question, status, launch and quit flag of the one before, so loops
        // can call this once per case.
        owned_ = std::make_unique<setup::SetupState>();
        settings::LoadedSettings loaded = settings::LoadSettingsFile(file_, false);
        const bool complete = loaded.complete;
        setup::OpenFile(*owned_, file_, loaded.settings, std::move(loaded.messages), complete);
    }

    std::filesystem::path folder_, file_;
    std::unique_ptr<setup::SetupState> owned_;
    setup::SetupState& state() { return *owned_; }
};

TEST_F(SetupActionsTest, QuitAsksOnlyWhenSomethingChanged) {
    Write("[sound]\nvolume = 40\n");
    Open();
    setup::Ask(state(), Intent::Quit);
    EXPECT_TRUE(state().quit);
    EXPECT_EQ(state().question, Question::None);

    struct Case {
        Reply reply;
        bool quits;
        int volumeInFile;
    };
    for (const Case c :
         {Case{Reply::Cancel, false, 40}, Case{Reply::No, true, 40}, Case{Reply::Yes, true, 70}}) {
        // The file is put back to 40 for each case, so that a 70 found afterwards can only come
        // from that case's own save.
        Write("[sound]\nvolume = 40\n");
        Open();
        state().settings.volume = 70;
        setup::Ask(state(), Intent::Quit);
        ASSERT_FALSE(state().quit);
        ASSERT_EQ(state().question, Question::UnsavedChanges);
        setup::Answer(state(), c.reply);
        EXPECT_EQ(state().quit, c.quits) << int(c.reply);
        EXPECT_EQ(state().question, Question::None);
        // Read from disk because the state can't tell the cases apart: its volume was set to 70
        // before each reply, while the file should hold 70 only after Yes.
        EXPECT_EQ(settings::LoadSettingsFile(file_, true).settings.volume, c.volumeInFile)
            << int(c.reply);
    }
}

TEST_F(SetupActionsTest, ASaveRefusedForClashingKeysDoesNotQuit) {
    Open();
    // Two key sets now share one key for Fire. This is also the unsaved change that makes Quit
    // ask.
    state().settings.keys[1].Fire = state().settings.keys[0].Fire;
    setup::Ask(state(), Intent::Quit);
    setup::Answer(state(), Reply::Yes);
    EXPECT_FALSE(state().quit);
    EXPECT_TRUE(state().statusIsError);
    EXPECT_TRUE(state().statusIsClash);
    // The file never existed here, so its absence shows that the refused save wrote nothing, not
    // even a part.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SetupActionsTest, AFileNotFullyReadIsWrittenOverOnlyOnThePlayersWord) {
    // A volume of 300 makes the loader report the file as incomplete, which the ASSERT on
    // fileIncomplete confirms before anything is asked.
    const std::string bad = "[sound]\nvolume = 300\n";
    for (const Intent intent : {Intent::Save, Intent::Play, Intent::Host}) {
        Write(bad);
        Open();
        ASSERT_TRUE(state().fileIncomplete);
        setup::Ask(state(), intent);
        EXPECT_EQ(state().question, Question::OverwriteIncomplete);
        setup::Answer(state(), Reply::Cancel);
        EXPECT_EQ(Text(), bad) << "written over without a word";
        EXPECT_EQ(state().launch, Launch::None);

        // Cancel dropped the intent along with the question, so the same intent has to be asked
        // again before Yes can carry it out.
        setup::Ask(state(), intent);
        setup::Answer(state(), Reply::Yes);
        EXPECT_NE(Text(), bad);
        EXPECT_FALSE(state().fileIncomplete);
        EXPECT_EQ(state().launch, intent == Intent::Save   ? Launch::None
                                  : intent == Intent::Play ? Launch::Play
                                                           : Launch::Host);
        // Once written, later saves go ahead without asking.
        state().launch = Launch::None;
        setup::Ask(state(), Intent::Save);
        EXPECT_EQ(state().question, Question::None);
    }
}

TEST_F(SetupActionsTest, QuittingWithChangesToAFileNotFullyReadAsksBoth) {
    Write("[sound]\nvolume = 300\n");
    Open();
    state().settings.volume = 20;
    setup::Ask(state(), Intent::Quit);
    // This first Yes agrees to save the changes. It leads to the second question instead of a
    // quit, and only the second Yes writes the file and lets the quit go through.
    setup::Answer(state(), Reply::Yes);
    EXPECT_FALSE(state().quit);
    ASSERT_EQ(state().question, Question::OverwriteIncomplete);
    setup::Answer(state(), Reply::Yes);
    EXPECT_TRUE(state().quit);
    EXPECT_EQ(settings::LoadSettingsFile(file_, true).settings.volume, 20);
}

TEST_F(SetupActionsTest, JoinNeedsAHost) {
    Open();
    setup::Ask(state(), Intent::Join);
    EXPECT_EQ(state().launch, Launch::None);
    EXPECT_TRUE(state().statusIsError);
    // The refusal comes before any save, so a Join without a host leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(file_));
    state().settings.lastHost = "127.0.0.1";
    setup::Ask(state(), Intent::Join);
    EXPECT_EQ(state().launch, Launch::Join);
    EXPECT_EQ(settings::LoadSettingsFile(file_, true).settings.lastHost, "127.0.0.1");
}

// A session the Network page found, joined: its address and port are saved as the host, and the
// game starts joining it, as Join does.
TEST_F(SetupActionsTest, JoiningAFoundSessionSavesItsAddressAndPort) {
    Open();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    net::FoundSession found;
    found.host = address.host;
    found.answer.port = 40123;
    setup::JoinFound(state(), found);
    EXPECT_EQ(state().launch, Launch::Join);
    EXPECT_EQ(settings::LoadSettingsFile(file_, true).settings.lastHost, "127.0.0.1:40123");
}

// Watched, the same, and the game starts watching it.
TEST_F(SetupActionsTest, WatchingAFoundSessionSavesItsAddressAndStartsAWatcher) {
    Open();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    net::FoundSession found;
    found.host = address.host;
    found.answer.port = 40124;
    setup::WatchFound(state(), found);
    EXPECT_EQ(state().launch, Launch::Watch);
    EXPECT_EQ(settings::LoadSettingsFile(file_, true).settings.lastHost, "127.0.0.1:40124");
}

// The Network page's list asks only where it is told, on the loopback here, and fills without
// a blocking wait: two hosts on one discovery port both show.
TEST(SetupSessionList, ShowsTheHostsThatAnswerWhereItAsks) {
    // Declared first so that it is destroyed last, after the sockets, responders and list below.
    const net::EnetLibrary enet;
    EXPECT_FALSE(setup::SessionList().Asks()) << "a state made without a place asks nowhere";
    // Port 0 lets the system pick a free port. The number is kept and the probe closed before the
    // responders open on it.
    auto probe = net::UdpSocket::Open(0, true, false);
    ASSERT_TRUE(probe);
    const std::uint16_t port = probe->Port();
    probe.reset();
    net::DiscoveryResponder a(port), b(port);
    ASSERT_TRUE(a.Listening() && b.Listening());
    ENetAddress target{};
    // The loopback's broadcast address, so that one question can reach both responders on the
    // shared port.
    enet_address_set_host_ip(&target, "127.255.255.255");
    target.port = port;
    setup::SessionList list(target);
    const auto answer = [](const char* name, std::uint16_t at) {
        net::SessionAnswer about;
        about.port = at;
        about.players = 1;
        about.free = 0b1110;
        about.version = "1.0.0";
        about.name = name;
        return about;
    };
    // One fixed time serves the whole loop, so no asking interval passes by this clock. Adding
    // kAskEvery later brings the next question due without a real wait.
    const auto now = setup::SessionList::Clock::now();
    // Each round lets the list ask or read, then the responders answer, so an answer shows in a
    // later round. With 2 ms a round, 500 rounds give up after about a second or more.
    for (int frame = 0; frame < 500 && list.Shown().size() < 2; ++frame) {
        list.Poll(now);
        a.Poll(now, [&] { return answer("alpha", 5001); });
        b.Poll(now, [&] { return answer("beta", 5002); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(list.Shown().size(), 2u);
    EXPECT_TRUE(list.Problem().empty());
    // The next question keeps the last answers in view until it has its own.
    list.Poll(now + setup::SessionList::kAskEvery);
    // The responders are not polled after the second question, so both entries can only be the
    // earlier answers.
    EXPECT_EQ(list.Shown().size(), 2u);
}

TEST(SetupProgram, StartsTheGameWithTheFileAndTheSessionAsked) {
    using setup::SetupOutcome;
    using Arguments = std::vector<std::string>;
    EXPECT_EQ(setup::GameArguments("/x/s.toml", SetupOutcome::Play),
              (Arguments{"--settings", "/x/s.toml"}));
    EXPECT_EQ(setup::GameArguments("/x/s.toml", SetupOutcome::Host),
              (Arguments{"--settings", "/x/s.toml", "--host"}));
    EXPECT_EQ(setup::GameArguments("/x/s.toml", SetupOutcome::Join),
              (Arguments{"--settings", "/x/s.toml", "--join"}));
    // The address is an argument of its own after --watch. The Join case above passes no address
    // and gets the bare flag.
    EXPECT_EQ(setup::GameArguments("/x/s.toml", SetupOutcome::Watch, "10.1.1.1:7500"),
              (Arguments{"--settings", "/x/s.toml", "--watch", "10.1.1.1:7500"}));
}

} // namespace
