/*
 * Four swipe directions and None; None is 4, so a zero-initialized value means Right.
 */
#pragma once
#include <cstdint>

enum class SwipeType : int32_t {
    Right = 0,
    Left = 1,
    Up = 2,
    Down = 3,
    None = 4,
};
