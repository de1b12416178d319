// Scripts from paths a user gave: what is read, and what is refused with which words.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "replay/ScriptFile.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder named by process id, so test processes running at once keep
// apart. Tests in one process use the same path in turn, each starting from an empty folder
// because TearDown removes everything in it.
class ScriptFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("script-file-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps the file as long as `text`, which the exact-limit cases count on. The
    // temporary stream closes at the end of its statement, so the file is complete before its path
    // is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path dir_;
};

TEST_F(ScriptFileTest, ReadsFilesUpToTheLimitAndRefusesWhatCannotBeBounded) {
    const std::string script = "run 3\nkeydown 16\nrun 1\n";
    const std::string none = (dir_ / "none").string();
    struct Case {
        std::string path;
        std::size_t limit;
        std::string wantText;    // when read
        std::string wantProblem; // when refused
    };
    // The limit is inclusive: the script is 6 + 11 + 6 = 23 bytes, so a limit of 23 reads it whole
    // and 22 refuses it.
    const Case cases[] = {
        {Write("fine.replay", script), 1024, script, ""},
        {Write("empty.replay", ""), 1024, "", ""},
        {Write("exact.replay", script), script.size(), script, ""},
        {Write("over.replay", script), script.size() - 1, "",
         "it is larger than " + std::to_string(script.size() - 1) + " bytes"},
        {none, 1024, "", "cannot read " + none + ": No such file or directory"},
        {dir_.string(), 1024, "", "cannot read " + dir_.string() + ": it is a folder"},
        {"/dev/zero", 1024, "", "cannot read /dev/zero: it is not a file or a pipe"},
        {"/dev/null", 1024, "", "cannot read /dev/null: it is not a file or a pipe"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto text = ReadScriptFile(c.path, problem, c.limit);
        // The empty file wants empty text too, so an empty `wantProblem`, not an empty `wantText`,
        // marks a case that must be read.
        if (c.wantProblem.empty()) {
            ASSERT_TRUE(text.has_value()) << c.path << ": " << problem;
            EXPECT_EQ(*text, c.wantText) << c.path;
        } else {
            EXPECT_FALSE(text.has_value()) << c.path;
            EXPECT_NE(problem.find(c.wantProblem), std::string::npos)
                << c.path << ": said \"" << problem << "\", want \"" << c.wantProblem << "\"";
        }
    }
}

TEST_F(ScriptFileTest, PipesAreReadToTheirEndButNotPastTheLimit) {
    const std::string pipe = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The refused writer's pipe closes under it: an error to it, not a signal to us all.
    struct IgnoreSigpipe {
        // Set before any writer starts and put back only after the loop has joined them all.
        void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
        ~IgnoreSigpipe() { std::signal(SIGPIPE, before); }
    } ignore;
    for (std::size_t size : {std::size_t(10), std::size_t(300000)}) {
        // The writer sends `size` bytes in small pieces; the reader allows 100,000.
        std::thread writer([&] {
            std::ofstream out(pipe, std::ios::binary);
            // Each piece is 10 bytes, so size 10 sends one. The large writer stops early once a
            // write fails because the reader has gone.
            for (std::size_t sent = 0; sent < size && out; sent += 10)
                out << "run 1\n#..." << std::flush;
        });
        std::string problem;
        const auto text = ReadScriptFile(pipe, problem, 100000);
        // Joined before the checks: a failed ASSERT leaves the test, and destroying a thread still
        // joinable would end the process.
        writer.join();
        if (size < 100000) {
            ASSERT_TRUE(text.has_value()) << problem;
            EXPECT_EQ(text->substr(0, 6), "run 1\n");
        } else {
            EXPECT_FALSE(text.has_value());
            EXPECT_NE(problem.find("larger than 100000 bytes"), std::string::npos) << problem;
        }
    }
}

} // namespace
