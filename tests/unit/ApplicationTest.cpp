// The application object around a form whose tick fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/Application.h"
#include "platform/headless/HeadlessHost.h"

namespace {

class FailingForm : public TDXForm {
  public:
    explicit FailingForm(Host& host) : TDXForm(host), draw(host.Display), timer(host.Time) {
        draw.Width = 800;
        draw.Height = 600;
        draw.OnInitialize = [this] { timer.SetEnabled(true); };
        timer.Interval = 1;
        timer.OnTimer = [this](std::int32_t) {
            ++started;
            if (std::size_t(started) <= failures.size() && failures[std::size_t(started - 1)])
                throw std::runtime_error(failures[std::size_t(started - 1)]);
            ++finished;
        };
    }
    TDXDraw& FormDisplay() override { return draw; }
    TDXDraw draw;
    TDXTimer timer;
    int started = 0;
    int finished = 0;
    // What tick n throws, or null when it runs through.
    std::vector<const char*> failures{"Image 'Missile' not found"};

  protected:
    TDXTimer& FormTimer() override { return timer; }
    const TDXTimer& FormTimer() const override { return timer; }
};

TEST(ApplicationTest, ErrorInATickIsReportedAndTheGameGoesOn) {
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    TApplication application(host.Errors);
    application.CreateForm(std::make_unique<FailingForm>(host.Devices));
    auto& form = static_cast<FailingForm&>(*application.MainForm());
    application.ShowMainForm();
    for (int i = 0; i < 3; ++i) {
        host.Time.Advance(16);
        application.Idle(true);
    }
    ASSERT_EQ(host.Errors.Messages.size(), 1u);
    EXPECT_EQ(host.Errors.Messages[0], "Image 'Missile' not found");
    EXPECT_EQ(form.started, 3);
    EXPECT_EQ(form.finished, 2) << "only the failing tick was cut short";
    EXPECT_FALSE(application.Terminated());
    EXPECT_EQ(application.ExitCode(), 0);
}

// A fault that repeats in every tick (a font that cannot be found, say) is told once, not once
// a frame behind a modal box; told again only after a tick ran through, or when it changes.
TEST(ApplicationTest, AnErrorRepeatedTickAfterTickIsReportedOnce) {
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    TApplication application(host.Errors);
    application.CreateForm(std::make_unique<FailingForm>(host.Devices));
    auto& form = static_cast<FailingForm&>(*application.MainForm());
    const char* font = "No font found for 'Sans'";
    const char* image = "Image 'Missile' not found";
    form.failures = {font, font, font, font, image, image, nullptr, font, font};
    application.ShowMainForm();
    for (int i = 0; i < 12; ++i) {
        host.Time.Advance(16);
        application.Idle(true);
    }
    EXPECT_EQ(host.Errors.Messages, (std::vector<std::string>{font, image, font}));
    EXPECT_EQ(form.started, 12);
    EXPECT_EQ(form.finished, 4);
    EXPECT_FALSE(application.Terminated());
}

} // namespace
