#pragma once
// The image catalogue: named pictures cut into frames for the display.

#include "platform/DXDraw.h"

class TDXImageList : public DisplayClient {
public:
    explicit TDXImageList(TDXDraw& draw) : draw_(draw) { draw_.AddClient(*this); }
    ~TDXImageList() override { draw_.RemoveClient(*this); }
    TDXImageList(const TDXImageList&) = delete;
    TDXImageList& operator=(const TDXImageList&) = delete;

    void SurfacesReady() override {}
    void SurfacesGone() override {}

private:
    TDXDraw& draw_;
};
