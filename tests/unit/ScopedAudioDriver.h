#pragma once
// Points SDL at one sound driver for the life of the object, then puts SDL_AUDIODRIVER back as
// it was: unset when it was unset, since an empty value names no driver and every later
// opening in the same process would fail.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedAudioDriver {
  public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* before = std::getenv("SDL_AUDIODRIVER")) before_ = before;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (before_)
            setenv("SDL_AUDIODRIVER", before_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

  private:
    std::optional<std::string> before_;
};
