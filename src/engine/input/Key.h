#pragma once
#include <cstdint>
#include <string_view>

namespace gr {

// Keyboard keys by their meaning on a US layout, free of any window library's codes.
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "W", "Space", "Left", "F5", "0"...: the names the automation driver uses. Case-insensitive;
// Key::Unknown for anything else.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);

}  // namespace gr
