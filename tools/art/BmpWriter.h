#pragma once
// Windows BMP files: file header, 40-byte info header, colour table, bottom-up padded rows.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Picture.h"

namespace art {

std::vector<std::uint8_t> EncodeBmp(const Picture& picture);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace art
