// The scancode table and the keyboard reader's sample.
#include <gtest/gtest.h>

#include "platform/DXInput.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/KeyTable.h"

namespace {

// A physical key and the virtual-key code expected for it, where 0 means that the key has none.
struct KeyCase {
    SDL_Scancode scancode;
    int code;
};

class KeyTableTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableTest, MapsPhysicalKeyToVirtualKeyCode) {
    EXPECT_EQ(VirtualKeyOf(GetParam().scancode), GetParam().code);
}

// The last two cases are the edges: the unknown scancode and SDL_NUM_SCANCODES, which is one past
// the valid range. Both must give 0.
INSTANTIATE_TEST_SUITE_P(
    GameKeys, KeyTableTest,
    ::testing::Values(
        // Both Shift keys fire for player 1.
        KeyCase{SDL_SCANCODE_LSHIFT, 16}, KeyCase{SDL_SCANCODE_RSHIFT, 16},
        KeyCase{SDL_SCANCODE_W, 87}, KeyCase{SDL_SCANCODE_S, 83}, KeyCase{SDL_SCANCODE_A, 65},
        KeyCase{SDL_SCANCODE_D, 68}, KeyCase{SDL_SCANCODE_H, 72}, KeyCase{SDL_SCANCODE_I, 73},
        KeyCase{SDL_SCANCODE_K, 75}, KeyCase{SDL_SCANCODE_J, 74}, KeyCase{SDL_SCANCODE_L, 76},
        KeyCase{SDL_SCANCODE_Z, 90}, KeyCase{SDL_SCANCODE_LEFT, 37}, KeyCase{SDL_SCANCODE_UP, 38},
        KeyCase{SDL_SCANCODE_RIGHT, 39}, KeyCase{SDL_SCANCODE_DOWN, 40},
        // Keypad keys by position: never arrows, whatever Num Lock says.
        KeyCase{SDL_SCANCODE_KP_0, 96}, KeyCase{SDL_SCANCODE_KP_4, 100},
        KeyCase{SDL_SCANCODE_KP_5, 101}, KeyCase{SDL_SCANCODE_KP_6, 102},
        KeyCase{SDL_SCANCODE_KP_8, 104}, KeyCase{SDL_SCANCODE_KP_9, 105},
        KeyCase{SDL_SCANCODE_KP_PLUS, 107}, KeyCase{SDL_SCANCODE_ESCAPE, 27},
        KeyCase{SDL_SCANCODE_1, 49}, KeyCase{SDL_SCANCODE_0, 48}, KeyCase{SDL_SCANCODE_F1, 112},
        KeyCase{SDL_SCANCODE_UNKNOWN, 0}, KeyCase{SDL_Scancode(SDL_NUM_SCANCODES), 0}),
    [](const auto& info) {
        // Test names must be unique and free of punctuation. The scancode keeps the two Shift keys
        // apart, as both map to 16.
        return "Scancode" + std::to_string(int(info.param.scancode)) + "To" +
               std::to_string(info.param.code);
    });

class KeyboardReaderTest : public ::testing::Test {
  protected:
    HeadlessKeyboard keyboard;
};

// KeyDown answers from the sample taken by the last Update, not from the keyboard itself, so a
// press or release shows only after the next Update.
TEST_F(KeyboardReaderTest, KeyIsDownFromTheSampleThatFoundIt) {
    TDXInput input(keyboard);
    keyboard.Keys.set(kVkShift).set(kVkAdd);
    EXPECT_FALSE(input.KeyDown(kVkShift)) << "nothing until a sample is taken";
    input.Update();
    EXPECT_TRUE(input.KeyDown(kVkShift));
    EXPECT_TRUE(input.KeyDown(kVkAdd));
    EXPECT_FALSE(input.KeyDown(kVkNumpad0));
    // 16 is the code behind kVkShift, so this releases the key that was pressed above.
    keyboard.Keys.reset(16);
    EXPECT_TRUE(input.KeyDown(kVkShift)) << "the last sample stands";
    input.Update();
    EXPECT_FALSE(input.KeyDown(kVkShift));
}

TEST_F(KeyboardReaderTest, OnlyCodesOneTo255CanBeDown) {
    TDXInput input(keyboard);
    // Sets all the codes the keyboard holds, so a false answer below comes from the range check
    // and not from a key that is up.
    keyboard.Keys.set();
    input.Update();
    EXPECT_FALSE(input.KeyDown(0));
    EXPECT_TRUE(input.KeyDown(1));
    EXPECT_TRUE(input.KeyDown(255));
    // Codes outside the range must be answered with false, as callers may pass any int.
    EXPECT_FALSE(input.KeyDown(256));
    EXPECT_FALSE(input.KeyDown(-1));
}

TEST_F(KeyboardReaderTest, AllKeysUpWhileAnotherWindowIsInFront) {
    TDXInput input(keyboard);
    keyboard.Keys.set(kVkEscape);
    // The key stays held; just the window's place changes, so the empty sample is due to that
    // alone.
    keyboard.Foreground = false;
    input.Update();
    EXPECT_FALSE(input.KeyDown(kVkEscape));
}

TEST_F(KeyboardReaderTest, AllKeysUpForTheWholeRunWhenTheKeyboardCannotBeOpened) {
    // Has to be set before the reader is built, since it opens the keyboard in its constructor.
    keyboard.CanOpen = false;
    TDXInput input(keyboard);
    keyboard.CanOpen = true; // too late: the reader opens once, when the form loads
    keyboard.Keys.set(kVkEscape);
    input.Update();
    EXPECT_FALSE(input.KeyDown(kVkEscape));
}

TEST_F(KeyboardReaderTest, FailedReadIsTriedOnceMore) {
    TDXInput input(keyboard);
    keyboard.Keys.set(kVkA);
    // The number of coming reads that fail. With 1 the first attempt fails and the second, within
    // the same Update, succeeds.
    keyboard.FailingReads = 1;
    input.Update();
    EXPECT_TRUE(input.KeyDown(kVkA));
    // Now both attempts fail. The key was down in the sample before, so this also shows that the
    // old sample is dropped and not kept.
    keyboard.FailingReads = 2;
    input.Update();
    EXPECT_FALSE(input.KeyDown(kVkA)) << "two failed reads: all keys up for this sample";
}

} // namespace
