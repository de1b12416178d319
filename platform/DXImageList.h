#pragma once
// The image catalogue: named pictures cut into frames for the display.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DXDraw.h"
#include "platform/NameIndex.h"
#include "platform/SdlPtr.h"

class TPictureCollectionItem {
  public:
    std::string Name;
    TBitmap Picture;
    int PatternWidth = 0;  // 0: the picture's whole width
    int PatternHeight = 0; // 0: the picture's whole height
    int SkipWidth = 0;
    int SkipHeight = 0;
    TColor TransparentColor = clBlack;
    bool Transparent = true;
    bool SystemMemory = false;

    int Width() const;        // frame width
    int Height() const;       // frame height
    int PatternCount() const; // frame count
    // Frame `frame` with its top-left corner at (x, y), clipped, see-through colour left out.
    // Nothing for a frame outside the entry or while the display has no frames.
    void Draw(DrawSurface& target, int x, int y, int frame) const;

  private:
    friend class TDXImageList;
    int Columns() const;
    int Rows() const;
    // Cuts the picture into frames in the display's pixel format.
    void CutFrames(const SDL_PixelFormat& format);
    void ReleaseFrames() { frames_.clear(); }

    std::vector<SurfacePtr> frames_;
};

class TDXImageList : public DisplayClient {
  public:
    explicit TDXImageList(TDXDraw& draw);
    ~TDXImageList() override;
    TDXImageList(const TDXImageList&) = delete;
    TDXImageList& operator=(const TDXImageList&) = delete;

    TPictureCollectionItem& Add(); // a new, empty entry at the end
    int Count() const;
    TPictureCollectionItem& Item(int index);
    // By name, whatever the letter case; throws "Image '<name>' not found".
    TPictureCollectionItem& Find(std::string_view name);

    void SurfacesReady() override;
    void SurfacesGone() override;

  private:
    TDXDraw& draw_;
    std::vector<std::unique_ptr<TPictureCollectionItem>> items_;
    NameIndex<TPictureCollectionItem> index_;
};
