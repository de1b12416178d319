#pragma once
// The application object: shows the main form, runs its idle ticks, reports errors.

#include <exception>
#include <memory>
#include <string>

#include "platform/DXForm.h"

class TApplication {
  public:
    explicit TApplication(ErrorBox& errors) : errors_(errors) {}

    void CreateForm(std::unique_ptr<TDXForm> form) { mainForm_ = std::move(form); }
    TDXForm* MainForm() { return mainForm_.get(); }

    // The first showing of the main form; a failed display set-up is reported and ends the run.
    void ShowMainForm();
    // One idle pass; an error raised in a tick is reported and the rest of the tick skipped.
    bool Idle(bool applicationActive);
    bool Terminated() const { return failed_ || !mainForm_ || mainForm_->Closed(); }
    // Destroys the main form, which takes the display down.
    void Finish() { mainForm_.reset(); }
    int ExitCode() const { return failed_ ? 1 : 0; }

    void ShowException(const std::exception& error) { errors_.Show(error.what()); }

  private:
    ErrorBox& errors_;
    std::unique_ptr<TDXForm> mainForm_;
    bool failed_ = false;
    std::string lastTickError_; // told already; cleared by a tick that runs through
};
