#include "platform/Application.h"

void TApplication::ShowMainForm() {
    if (!mainForm_) return;
    try {
        mainForm_->Show();
    } catch (const std::exception& error) {
        // We end here rather than stay open with no frames.
        failed_ = true;
        ShowException(error);
    }
}

bool TApplication::Idle(bool applicationActive) {
    if (Terminated()) return false;
    try {
        const bool ticked = mainForm_->Idle(applicationActive);
        if (ticked) lastTickError_.clear();
        return ticked;
    } catch (const std::exception& error) {
        // A fault that comes back every tick is told once, not once a frame behind a modal box.
        if (error.what() != lastTickError_) ShowException(error);
        lastTickError_ = error.what();
        return true;
    }
}
