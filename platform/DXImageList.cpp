/*
 * Cuts each named picture into a grid of frames in the display's pixel format and draws them by
 * number. The list registers with the display, which calls SurfacesReady to cut the frames and
 * SurfacesGone to drop them; until the first cut, Draw does nothing. An entry added or changed
 * later keeps its old frames, or none, until the next SurfacesReady.
 */
#include "platform/DXImageList.h"

#include <stdexcept>

namespace {

// How many cells of `cell` pixels with `skip` pixels between them fit into `whole`.
int CellsAcross(int whole, int cell, int skip) {
    if (whole <= 0 || cell <= 0) return 0;
    // The last cell needs no gap after it, hence the added skip: 100 pixels with cells of 32 and
    // gaps of 2 give 102 / 34 = 3.
    return (whole + skip) / (cell + skip);
}

SurfacePtr NewSurfaceLike(const SDL_PixelFormat& format, int width, int height) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, format.BitsPerPixel, format.format));
    if (!surface) throw std::runtime_error(std::string("Cannot create frame: ") + SDL_GetError());
    return surface;
}

} // namespace

int TPictureCollectionItem::Width() const {
    return PatternWidth > 0 ? PatternWidth : Picture.Width();
}

int TPictureCollectionItem::Height() const {
    return PatternHeight > 0 ? PatternHeight : Picture.Height();
}

int TPictureCollectionItem::Columns() const {
    return CellsAcross(Picture.Width(), Width(), SkipWidth);
}

int TPictureCollectionItem::Rows() const {
    return CellsAcross(Picture.Height(), Height(), SkipHeight);
}

int TPictureCollectionItem::PatternCount() const {
    return Columns() * Rows();
}

void TPictureCollectionItem::CutFrames(const SDL_PixelFormat& format) {
    frames_.clear();
    const int count = PatternCount();
    // An empty picture, or one smaller than a cell, has no frames.
    if (count == 0) return;
    // One conversion of the whole picture; the frames are then plain copies of its cells.
    SurfacePtr whole(SDL_ConvertSurface(const_cast<SDL_Surface*>(Picture.Surface()), &format, 0));
    if (!whole) throw std::runtime_error(std::string("Cannot convert picture: ") + SDL_GetError());
    // 32-bit pictures may come with an alpha channel that must not weigh the copies.
    SDL_SetSurfaceBlendMode(whole.get(), SDL_BLENDMODE_NONE);
    // The key goes through the same mapping as the pixels, so it compares after conversion.
    const Uint32 key = SDL_MapRGB(&format, RedOf(TransparentColor), GreenOf(TransparentColor),
                                  BlueOf(TransparentColor));
    const int columns = Columns();
    frames_.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        // Frames run left to right, then down: with 3 columns, 32-pixel cells and gaps of 2, frame
        // 4 is column 1, row 1, so its x is 34.
        SDL_Rect cell{(k % columns) * (Width() + SkipWidth),
                      (k / columns) * (Height() + SkipHeight), Width(), Height()};
        SurfacePtr frame = NewSurfaceLike(format, Width(), Height());
        SDL_BlitSurface(whole.get(), &cell, frame.get(), nullptr);
        SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
        // The entry's own settings decide; the transparency set on Picture itself is not
        // consulted.
        if (Transparent) SDL_SetColorKey(frame.get(), SDL_TRUE, key);
        frames_.push_back(std::move(frame));
    }
}

void TPictureCollectionItem::Draw(DrawSurface& target, int x, int y, int frame) const {
    if (frame < 0 || std::size_t(frame) >= frames_.size()) return;
    SDL_Rect at{x, y, Width(), Height()};
    SDL_BlitSurface(frames_[std::size_t(frame)].get(), nullptr, &target.Sdl(), &at);
}

TDXImageList::TDXImageList(TDXDraw& draw) : draw_(draw) {
    // The display keeps a bare pointer to this list, and the destructor takes it back, so the
    // display must outlive the list.
    draw_.AddClient(*this);
}

TDXImageList::~TDXImageList() {
    draw_.RemoveClient(*this);
}

TPictureCollectionItem& TDXImageList::Add() {
    // Held by pointer, so references handed out earlier stay valid as the list grows.
    return *items_.emplace_back(std::make_unique<TPictureCollectionItem>());
}

int TDXImageList::Count() const {
    return int(items_.size());
}

TPictureCollectionItem& TDXImageList::Item(int index) {
    // A negative index becomes a huge unsigned one, so at() throws for it too.
    return *items_.at(std::size_t(index));
}

TPictureCollectionItem& TDXImageList::Find(std::string_view name) {
    if (TPictureCollectionItem* item = index_.Find(items_, name)) return *item;
    throw std::runtime_error("Image '" + std::string(name) + "' not found");
}

void TDXImageList::SurfacesReady() {
    const SDL_PixelFormat& format = *draw_.Surface().Sdl().format;
    for (const auto& item : items_)
        item->CutFrames(format);
}

void TDXImageList::SurfacesGone() {
    for (const auto& item : items_)
        item->ReleaseFrames();
}
