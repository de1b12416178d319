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
        return mainForm_->Idle(applicationActive);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
}
