// The rule that picks the present path at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PresentPath.h"

namespace {

// The first three fields go to ChoosePresentPath in this order, the last two are what its answer
// must hold. An empty override stands for no override given, and overrideIgnored is true just for
// the rows whose override is neither "hardware" nor "software".
struct PathCase {
    const char* override;
    const char* renderer;
    const char* glRenderer;
    PresentPath expected;
    bool overrideIgnored;
};

TEST(PresentPathTest, HardwareOnlyWhereTheAcceleratedRendererIsRealUnlessOverridden) {
    // The two "gpu" rows show what an unknown override does: the choice falls back to the renderer
    // names, so the real card gives Hardware and llvmpipe gives Software, both with the flag set.
    const std::vector<PathCase> cases = {
        {"", "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", PresentPath::Hardware, false},
        {"", "opengles2", "Mali-G52", PresentPath::Hardware, false},
        {"", "direct3d11", "", PresentPath::Hardware, false},
        {"", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", PresentPath::Software, false},
        {"", "opengl", "softpipe", PresentPath::Software, false},
        {"", "opengles2", "Software Rasterizer", PresentPath::Software, false},
        {"", "opengl", "Mesa X11 swrast", PresentPath::Software, false},
        {"", "", "", PresentPath::Software, false}, // no accelerated renderer at all
        {"", "software", "", PresentPath::Software, false},
        {"hardware", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", PresentPath::Hardware, false},
        {"HARDWARE", "", "", PresentPath::Hardware, false},
        {"software", "opengl", "NVIDIA GeForce GTX 1080/PCIe/SSE2", PresentPath::Software, false},
        {"gpu", "opengl", "NVIDIA GeForce GTX 1080/PCIe/SSE2", PresentPath::Hardware, true},
        {"gpu", "opengl", "llvmpipe", PresentPath::Software, true},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.override) + "/" + c.renderer + "/" + c.glRenderer);
        const PresentChoice choice = ChoosePresentPath(c.override, c.renderer, c.glRenderer);
        EXPECT_EQ(choice.Path, c.expected);
        EXPECT_EQ(choice.OverrideIgnored, c.overrideIgnored);
        // A reason is due for each row, also where nothing was overridden or ignored.
        EXPECT_FALSE(choice.Reason.empty());
    }
}

} // namespace

TEST(PresentPathTest, AGpuDeviceIsAnyDrmNodeOrTheNvidiaDevice) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time from deleting each other's folder.
    const fs::path root =
        fs::temp_directory_path() / ("gpu-device-test-" + std::to_string(::getpid()));
    struct Case {
        std::vector<std::string> entries; // under dri/, or "nvidia0" beside it
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/by-path"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"dri/by-path", "dri/card1"}, true},
        {{"nvidia0"}, true},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty tree. A "dri/card1" left from the case before would let
        // the "nvidia0" case pass without its own entry.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const std::string& entry : c.entries) {
            // For "nvidia0" the parent is the root itself, so that case runs with no dri folder at
            // all, as does the case without entries.
            fs::create_directories((root / entry).parent_path());
            // Plain files stand in for device nodes, so the answer has to come from names and
            // presence, not from the type of the file.
            std::ofstream(root / entry).put('x');
        }
        EXPECT_EQ(HasGpuDevice(root / "dri", root / "nvidia0"), c.expected)
            << ::testing::PrintToString(c.entries);
    }
    fs::remove_all(root);
}
