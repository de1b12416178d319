/*
 * Draws the match over the battle's frame, choosing by the referee's phase: title and clock while
 * a round is fought, a standings panel between rounds, a full page for the result. DrawMatchBoard
 * is the way in; it saves the canvas settings first, so the helpers can change pen, brush and font
 * freely. The helpers rely on settings made just before a draw call, so the order of assignments
 * and calls matters. The referee is only read here.
 */
#include "game/MatchBoard.h"

#include "platform/DrawSurface.h"

namespace {

// The menus' blue, as the pixel they write.
constexpr std::uint32_t kMenuBackground = 255;
// The same blue as a colour, for text grounds on it.
constexpr TColor kMenuBlue = RGBColor(0, 28, 248);
constexpr int kTitlePoints = 16;
constexpr int kTablePoints = 10;
// At 60 frames a second this is a second and a half.
constexpr int kRoundTitleFrames = 90;
// The time left in a round's last seconds: under the round's title, in the health bars' red.
constexpr int kClockTop = 50;
constexpr TColor kClockColour = clRed;

// The canvas as the battle left it, put back when the board is drawn.
class KeptCanvas {
  public:
    explicit KeptCanvas(TCanvas& canvas)
        : canvas_(canvas), pen_(canvas.Pen), brush_(canvas.Brush), font_(canvas.Font) {}
    // Settings go back before Release, and this runs on every way out of the drawing, exceptions
    // included.
    ~KeptCanvas() {
        canvas_.Pen = pen_;
        canvas_.Brush = brush_;
        canvas_.Font = font_;
        canvas_.Release();
    }
    KeptCanvas(const KeptCanvas&) = delete;
    KeptCanvas& operator=(const KeptCanvas&) = delete;

  private:
    TCanvas& canvas_;
    TPen pen_;
    TBrush brush_;
    TFont font_;
};

// TextWidth measures with the font now set, so the size must be chosen before the call. A text 101
// wide around 400 starts at 400 - 50 = 350.
void Centred(TCanvas& canvas, int centreX, int y, const std::string& text) {
    canvas.TextOut(centreX - canvas.TextWidth(text) / 2, y, text);
}

// The standings as a table: a header and a row per player, from `top`, inside `left..right`.
void DrawTable(TCanvas& canvas, const MatchReferee& referee, int left, int right, int top,
               const std::function<std::string(int)>& playerName, TColor header, TColor rows) {
    // Offsets count back from the right edge: with right = 630 the columns start at 420, 490 and
    // 560.
    const int columns[] = {right - 210, right - 140, right - 70};
    const char* titles[] = {"Rounds", "Hits", "Kills"};
    canvas.Font.Size = kTablePoints;
    canvas.Font.Color = header;
    const int line = canvas.TextHeight("Rounds") + 6;
    for (int c = 0; c < 3; ++c)
        canvas.TextOut(columns[c], top, titles[c]);
    canvas.Font.Color = rows;
    int row = 0;
    for (int n = 1; n <= kPlayerCount; ++n) {
        const std::string name = playerName(n);
        if (name.empty()) continue; // an empty seat
        const Standing& standing = referee.Standings()[std::size_t(n - 1)];
        // The row number moves on only for filled seats, so an empty seat leaves no gap; the first
        // player listed sits one line below the header.
        const int y = top + line * ++row;
        canvas.TextOut(left, y, name);
        const int values[] = {standing.RoundWins, standing.Hits, standing.Kills};
        for (int c = 0; c < 3; ++c)
            canvas.TextOut(columns[c], y, std::to_string(values[c]));
    }
}

std::string FirstTo(const MatchReferee& referee) {
    return "First to " + std::to_string(referee.RoundsToWin()) +
           (referee.RoundsToWin() == 1 ? " round win" : " round wins");
}

void DrawStandings(TCanvas& canvas, const MatchReferee& referee,
                   const std::function<std::string(int)>& playerName) {
    canvas.Pen.Color = clSilver;
    canvas.Pen.Width = 2;
    canvas.Brush.Color = clBlack;
    canvas.Rectangle(170, 170, 630, 420);
    canvas.Font.Size = kTitlePoints;
    canvas.Font.Color = clSilver;
    Centred(canvas, 400, 185, RoundEndLine(referee, playerName));
    DrawTable(canvas, referee, 200, 630, 240, playerName, clSilver, clGreen);
    canvas.Font.Size = kTablePoints;
    canvas.Font.Color = clSilver;
    Centred(canvas, 400, 385, FirstTo(referee));
}

void DrawResult(DrawSurface& surface, TCanvas& canvas, const MatchReferee& referee,
                const std::function<std::string(int)>& playerName) {
    surface.Fill(kMenuBackground);
    canvas.Brush.Color = kMenuBlue;
    canvas.Font.Size = kTitlePoints;
    canvas.Font.Color = clSilver;
    Centred(canvas, 400, 110, "Match over");
    canvas.Pen.Color = clGray;
    canvas.Pen.Width = 1;
    canvas.Brush.Color = clSilver;
    canvas.Rectangle(170, 160, 630, 430);
    canvas.Font.Color = clBlack;
    Centred(canvas, 400, 180, playerName(referee.MatchWinner()) + " wins the match");
    DrawTable(canvas, referee, 200, 630, 240, playerName, clBlack, clBlack);
    canvas.Font.Size = kTablePoints;
    Centred(canvas, 400, 395, FirstTo(referee));
}

} // namespace

// Fits from a round's end until the next begins: after that Round() has moved on while
// RoundWinner() still gives the earlier winner. A winner of 0 returns first, so playerName is not
// asked for player 0.
std::string RoundEndLine(const MatchReferee& referee,
                         const std::function<std::string(int)>& playerName) {
    const std::string round = "Round " + std::to_string(referee.Round()) + ": ";
    const bool timeUp = referee.RoundEndedBy() == RoundEnd::TimeUp;
    if (!referee.RoundWinner()) return round + (timeUp ? "time up, a draw" : "nobody is left");
    return round + playerName(referee.RoundWinner()) + (timeUp ? " wins on health" : " wins");
}

std::string ClockText(const MatchReferee& referee) {
    // Without a limit FramesLeft gives -1, so no clock shows; a round shorter than the clock's
    // span shows it from the start.
    const int left = referee.FramesLeft();
    if (referee.Phase() != MatchPhase::Fighting || left < 0 || left > MatchReferee::kClockFrames)
        return {};
    // Whole seconds, rounded up: "0:10" down to "0:01"; the round ends as the last runs out.
    const int seconds =
        (left + MatchReferee::kFramesPerSecond - 1) / MatchReferee::kFramesPerSecond;
    // With 421 frames left, (421 + 59) / 60 = 8 gives "0:08"; at 420 it is 479 / 60 = 7, "0:07".
    return "0:" + std::string(seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void DrawMatchBoard(DrawSurface& surface, const MatchReferee& referee,
                    const std::function<std::string(int)>& playerName) {
    TCanvas& canvas = surface.Canvas();
    const KeptCanvas kept(canvas);
    switch (referee.Phase()) {
    case MatchPhase::Fighting: {
        canvas.Brush.Color = clBlack;
        canvas.Font.Size = kTitlePoints;
        canvas.Font.Color = clSilver;
        if (referee.PhaseFrames() <= kRoundTitleFrames)
            Centred(canvas, 400, 20, "Round " + std::to_string(referee.Round()));
        const std::string clock = ClockText(referee);
        if (!clock.empty()) {
            canvas.Font.Color = kClockColour;
            Centred(canvas, 400, kClockTop, clock);
        }
        break;
    }
    case MatchPhase::Standings:
        DrawStandings(canvas, referee, playerName);
        break;
    // Over keeps the result page up if a frame is still drawn after the referee has answered
    // ToMenu.
    case MatchPhase::Result:
    case MatchPhase::Over:
        DrawResult(surface, canvas, referee, playerName);
        break;
    // Nothing is drawn here, so the title and clock go as soon as one ship or none is left.
    case MatchPhase::RoundEnding:
        break;
    }
}
