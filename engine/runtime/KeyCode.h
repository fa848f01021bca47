#pragma once

namespace engine {

// Keys the game reacts to. The platform back button and escape share code 6.
// The runs of letters, digits and function keys read better on one line each.
// clang-format off
enum class KeyCode : int {
    None = 0,
    Pause = 1,
    Backspace = 2,
    Tab = 3,
    Enter = 4,
    Delete = 5,
    Escape = 6,
    Back = 6,
    Space = 7,
    Shift = 8,
    Ctrl = 9,
    Alt = 10,
    LeftArrow = 11,
    RightArrow = 12,
    UpArrow = 13,
    DownArrow = 14,
    Home = 15,
    End = 16,
    PageUp = 17,
    PageDown = 18,
    Insert = 19,
    Menu = 20,
    F1 = 21,
    F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Digit0 = 40,
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 60,
    B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Plus = 90,
    Minus = 91,
};
// clang-format on

// Digit0..Digit9 for 0..9; None otherwise.
constexpr KeyCode digitKey(int digit) {
    return digit >= 0 && digit <= 9 ? KeyCode(int(KeyCode::Digit0) + digit) : KeyCode::None;
}
// 0..9 for a digit key; -1 otherwise.
constexpr int keyDigit(KeyCode key) {
    int d = int(key) - int(KeyCode::Digit0);
    return d >= 0 && d <= 9 ? d : -1;
}
// A..Z for 'a'..'z' or 'A'..'Z'; None otherwise.
constexpr KeyCode letterKey(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? KeyCode(int(KeyCode::A) + (letter - 'A')) : KeyCode::None;
}

}  // namespace engine
