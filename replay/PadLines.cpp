/*
 * Turns the words of a pad line into a ReplayCommand, and such a command back into its line.
 * Parsing settles the pad number first; the action word then decides how many words there must be
 * and which fields are filled. A failed check throws ReplayScriptError with the script's line
 * number, so no half-filled command gets out.
 */
#include "replay/PadLines.h"

#include <charconv>

#include "platform/headless/HeadlessPads.h"

namespace {

// from_chars accepts no leading blank or plus sign and stops at the first character that does not
// fit, so "12x" fails the end test. An empty word, an overflow and a value outside low..high all
// end in the same message, which names the range.
int Whole(const std::string& word, int low, int high, const char* what, int line) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
        throw ReplayScriptError(line, std::string(what) + " '" + word +
                                          "' is not a whole number in " + std::to_string(low) +
                                          ".." + std::to_string(high));
    return value;
}

} // namespace

ReplayCommand ParsePadLine(const std::vector<std::string>& words, int line) {
    using Kind = ReplayCommand::Kind;
    // Guards the reads of words[1] and words[2]; the later words are read only after expect has
    // fixed the count.
    if (words.size() < 3)
        throw ReplayScriptError(line, "'pad' takes a pad number and connect, disconnect, down, up "
                                      "or axis");
    ReplayCommand command;
    command.line = line;
    command.pad = Whole(words[1], 1, HeadlessPads::kMaxPads, "pad number", line);
    const std::string& action = words[2];
    // The count includes "pad", the number and the action: "pad 1 down" has three words where down
    // wants four, so it throws before words[3] is touched.
    auto expect = [&](std::size_t count, const char* usage) {
        if (words.size() != count)
            throw ReplayScriptError(line, std::string("expected 'pad N ") + usage + "'");
    };
    if (action == "connect" || action == "disconnect") {
        expect(3, action == "connect" ? "connect" : "disconnect");
        command.kind = action == "connect" ? Kind::PadConnect : Kind::PadDisconnect;
    } else if (action == "down" || action == "up") {
        expect(4, action == "down" ? "down BUTTON" : "up BUTTON");
        command.kind = action == "down" ? Kind::PadDown : Kind::PadUp;
        const std::optional<PadButton> button = PadButtonFromName(words[3]);
        if (!button)
            throw ReplayScriptError(line, "no such pad button: '" + words[3] +
                                              "' (a, b, x, y, back, start, dpup, ...)");
        command.padButton = *button;
    } else if (action == "axis") {
        expect(5, "axis AXIS VALUE");
        command.kind = Kind::PadAxis;
        const std::optional<PadAxis> axis = PadAxisFromName(words[3]);
        if (!axis)
            throw ReplayScriptError(line, "no such pad axis: '" + words[3] +
                                              "' (leftx, lefty, rightx, righty, lefttrigger, "
                                              "righttrigger)");
        command.padAxis = *axis;
        // The range checked here is what lets ReplayRunner narrow the value to 16 bits unchanged.
        command.value = Whole(words[4], kPadAxisMin, kPadAxisMax, "axis value", line);
    } else {
        throw ReplayScriptError(line, "a pad can connect, disconnect, down, up or axis, not '" +
                                          action + "'");
    }
    return command;
}

std::string PadLineFor(const ReplayCommand& command) {
    using Kind = ReplayCommand::Kind;
    const std::string pad = "pad " + std::to_string(command.pad) + " ";
    switch (command.kind) {
    case Kind::PadConnect:
        return pad + "connect";
    case Kind::PadDisconnect:
        return pad + "disconnect";
    case Kind::PadDown:
        return pad + "down " + PadButtonName(command.padButton);
    case Kind::PadUp:
        return pad + "up " + PadButtonName(command.padButton);
    case Kind::PadAxis:
        return pad + "axis " + PadAxisName(command.padAxis) + " " + std::to_string(command.value);
    default:
        // Any other kind has no pad line, and the empty string says so.
        return {};
    }
}
