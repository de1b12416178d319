// Placeholder until the catalogue is built: entries are kept, frames are not cut yet.
#include "platform/DXImageList.h"

#include <stdexcept>

struct TDXImageList::Impl {
    std::vector<std::unique_ptr<TPictureCollectionItem>> items;
};

int TPictureCollectionItem::Width() const { return PatternWidth > 0 ? PatternWidth : Picture.Width(); }
int TPictureCollectionItem::Height() const {
    return PatternHeight > 0 ? PatternHeight : Picture.Height();
}
int TPictureCollectionItem::PatternCount() const { return 0; }
void TPictureCollectionItem::Draw(DrawSurface&, int, int, int) const {}

TDXImageList::TDXImageList(TDXDraw& draw) : draw_(draw), impl_(std::make_unique<Impl>()) {
    draw_.AddClient(*this);
}
TDXImageList::~TDXImageList() { draw_.RemoveClient(*this); }
TPictureCollectionItem& TDXImageList::Add() {
    return *impl_->items.emplace_back(std::make_unique<TPictureCollectionItem>());
}
int TDXImageList::Count() const { return int(impl_->items.size()); }
TPictureCollectionItem& TDXImageList::Item(int index) { return *impl_->items.at(std::size_t(index)); }
TPictureCollectionItem& TDXImageList::Find(std::string_view name) {
    throw std::runtime_error("Image '" + std::string(name) + "' not found");
}
void TDXImageList::SurfacesReady() {}
void TDXImageList::SurfacesGone() {}
