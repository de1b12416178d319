#pragma once
// Holder of the pointer picture. It keeps a bitmap of its own: writing Bitmap copies.

#include "platform/Bitmap.h"

class TBitm {
  public:
    TBitm() = default;
    TBitm(const TBitm&) = delete;
    TBitm& operator=(const TBitm&) = delete;

    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    void SetBitmap(const TBitmap& value) { bitmap_.Assign(value); }

  private:
    TBitmap bitmap_;
};
