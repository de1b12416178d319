#pragma once
// The base of the game's form: what the application object and the hosts drive.

#include "platform/DXDraw.h"
#include "platform/DXTimer.h"
#include "platform/Devices.h"
#include "platform/ReopenBackoff.h"

class TDXForm {
  public:
    explicit TDXForm(Host& host) : host_(host) {}
    virtual ~TDXForm() = default;
    TDXForm(const TDXForm&) = delete;
    TDXForm& operator=(const TDXForm&) = delete;

    // The first showing: the display sets itself up. Throws when it cannot.
    void Show() { FormDisplay().Initialize(); }
    // The message loop's idle processing: a sound output put off is tried, a frame tick runs
    // when one is due.
    bool Idle(bool applicationActive);
    // Whether the loop should keep polling rather than wait for the next event.
    bool WantsIdle(bool applicationActive) const;
    // Whether the application was active at the idle call that runs (or last ran) the tick.
    bool ApplicationActive() const { return applicationActive_; }

    void Close() { closed_ = true; }
    bool Closed() const { return closed_; }
    Host& GetHost() { return host_; }

    virtual TDXDraw& FormDisplay() = 0;
    // The machine's sound outputs changed: ours went away, or one came while we had none.
    // The output is opened afresh, at once unless it keeps failing as soon as it opens.
    void SoundOutputChanged();

  protected:
    // Closes the sound output; and closes it and opens it again, true when it opened.
    virtual void CloseSound() {}
    virtual bool ReopenSound() { return false; }
    virtual TDXTimer& FormTimer() = 0;
    virtual const TDXTimer& FormTimer() const = 0;

  private:
    void TrySound(std::uint32_t now);

    Host& host_;
    bool closed_ = false;
    ReopenBackoff soundRetry_;
    bool toldSoundRetry_ = false;
    bool applicationActive_ = true;
};

inline bool TDXForm::WantsIdle(bool applicationActive) const {
    return FormTimer().Enabled() && (applicationActive || !FormTimer().ActiveOnly);
}
