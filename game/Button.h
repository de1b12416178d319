#pragma once
// A button the game draws itself; it lives for one frame.

#include <cstdint>
#include <string>

struct TDXBtn {
    std::string Caption;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
