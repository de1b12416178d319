#pragma once
// The base of the game's form: what the application object and the hosts drive.

#include "platform/DXDraw.h"
#include "platform/DXTimer.h"
#include "platform/Devices.h"

class TDXForm {
public:
    explicit TDXForm(Host& host) : host_(host) {}
    virtual ~TDXForm() = default;
    TDXForm(const TDXForm&) = delete;
    TDXForm& operator=(const TDXForm&) = delete;

    // The first showing: the display sets itself up. Throws when it cannot.
    void Show() { FormDisplay().Initialize(); }
    // The message loop's idle processing: a frame tick when one is due.
    bool Idle(bool applicationActive) { return FormTimer().Idle(applicationActive); }
    // Whether the loop should keep polling rather than wait for the next event.
    bool WantsIdle() const;

    void Close() { closed_ = true; }
    bool Closed() const { return closed_; }
    Host& GetHost() { return host_; }

    virtual TDXDraw& FormDisplay() = 0;
    // The machine's sound outputs changed: ours went away, or one came while we had none.
    virtual void SoundOutputChanged() {}

protected:
    virtual TDXTimer& FormTimer() = 0;
    virtual const TDXTimer& FormTimer() const = 0;

private:
    Host& host_;
    bool closed_ = false;
};

inline bool TDXForm::WantsIdle() const { return FormTimer().Enabled(); }
