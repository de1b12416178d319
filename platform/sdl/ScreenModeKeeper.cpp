/*
 * Snapshots every CRTC it can read through RandR, on an X connection opened just for this, and
 * later re-applies the entries whose mode has changed. The constructor fills a local Saved and
 * hands it to saved_ at the very end, so a null saved_ means there is nothing to restore and
 * Restore() returns at once.
 */
#include "platform/sdl/ScreenModeKeeper.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

struct ScreenModeKeeper::Saved {
    struct Crtc {
        RRCrtc id;
        RRMode mode;
        int x;
        int y;
        Rotation rotation;
        std::vector<RROutput> outputs;
    };
    Display* display = nullptr;
    Window root = 0;
    std::vector<Crtc> crtcs;
};

ScreenModeKeeper::ScreenModeKeeper() {
    auto saved = std::make_unique<Saved>();
    saved->display = XOpenDisplay(nullptr);
    if (!saved->display) return;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(saved->display, &eventBase, &errorBase)) {
        XCloseDisplay(saved->display);
        return;
    }
    saved->root = DefaultRootWindow(saved->display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(saved->display, saved->root);
    if (!resources) {
        XCloseDisplay(saved->display);
        return;
    }
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(saved->display, resources, resources->crtcs[i]);
        if (!info) continue;
        // The outputs are copied because the array behind info->outputs goes when info is freed
        // just below.
        saved->crtcs.push_back(
            {resources->crtcs[i], info->mode, info->x, info->y, info->rotation,
             std::vector<RROutput>(info->outputs, info->outputs + info->noutput)});
        XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
    saved_ = std::move(saved);
}

ScreenModeKeeper::~ScreenModeKeeper() {
    if (saved_ && saved_->display) XCloseDisplay(saved_->display);
}

void ScreenModeKeeper::Restore() {
    if (!saved_) return;
    Display* display = saved_->display;
    // Fetched afresh, since the server rejects a CRTC change that carries an outdated
    // configuration timestamp.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, saved_->root);
    if (!resources) return;
    for (Saved::Crtc& crtc : saved_->crtcs) {
        XRRCrtcInfo* now = XRRGetCrtcInfo(display, resources, crtc.id);
        const bool changed = now && now->mode != crtc.mode;
        if (now) XRRFreeCrtcInfo(now);
        if (!changed) continue;
        // A CRTC that was off has mode None and no outputs in the snapshot, so this call switches
        // it off again.
        XRRSetCrtcConfig(display, resources, crtc.id, CurrentTime, crtc.x, crtc.y, crtc.mode,
                         crtc.rotation, crtc.outputs.data(), int(crtc.outputs.size()));
    }
    XRRFreeScreenResources(resources);
    // Xlib buffers requests; callers may _exit() straight after Restore(), so wait until the
    // server has handled them.
    XSync(display, False);
}
