// The application object around a form whose tick fails.
#include <gtest/gtest.h>

#include <stdexcept>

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
            if (started == 1) throw std::runtime_error("Image 'Missile' not found");
            ++finished;
        };
    }
    TDXDraw& FormDisplay() override { return draw; }
    TDXDraw draw;
    TDXTimer timer;
    int started = 0;
    int finished = 0;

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

} // namespace
