/*
 * Finds an embedded asset by a linear, case-sensitive search; the first match wins.
 */
#include "assets/EmbeddedAssets.h"

namespace assets {

std::span<const std::uint8_t> FindEmbedded(std::string_view fileName) {
    for (const EmbeddedAsset& asset : AllEmbedded())
        if (asset.fileName == fileName) return asset.bytes;
    return {};
}

} // namespace assets
