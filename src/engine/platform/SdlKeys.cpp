/*
 * Translates between SDL key symbols and engine keys. Both directions map letters, digits and F1
 * to F12 by their offset from the first key of the run, then scan kSpecial for the rest.
 */
#include "engine/platform/SdlKeys.h"

#include <SDL2/SDL_keycode.h>

namespace gr {
namespace {

struct Pair {
    SDL_Keycode sdl;
    Key key;
};

// Order matters to SdlFromKey, which returns the first match: Key::Enter gives SDLK_RETURN rather
// than the keypad key, and Key::Escape gives SDLK_ESCAPE rather than SDLK_AC_BACK.
constexpr Pair kSpecial[] = {
    {SDLK_SPACE, Key::Space},         {SDLK_RETURN, Key::Enter},       {SDLK_KP_ENTER, Key::Enter},
    {SDLK_ESCAPE, Key::Escape},       {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},
    {SDLK_LEFT, Key::Left},           {SDLK_RIGHT, Key::Right},        {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},           {SDLK_LSHIFT, Key::LeftShift},   {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftCtrl},      {SDLK_RCTRL, Key::RightCtrl},    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},       {SDLK_AC_BACK, Key::Escape},
};

}  // namespace

Key KeyFromSdl(std::int32_t code) {
    // This needs each run in Key to be consecutive and in SDL's order: SDLK_c is 2 past SDLK_a, so
    // it becomes Key::A + 2.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(int(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(int(Key::F1) + (code - SDLK_F1));
    for (const Pair& p : kSpecial) {
        if (p.sdl == code) return p.key;
    }
    return Key::Unknown;
}

std::int32_t SdlFromKey(Key key) {
    int k = int(key);
    if (k >= int(Key::A) && k <= int(Key::Z)) return SDLK_a + (k - int(Key::A));
    if (k >= int(Key::Num0) && k <= int(Key::Num9)) return SDLK_0 + (k - int(Key::Num0));
    if (k >= int(Key::F1) && k <= int(Key::F12)) return SDLK_F1 + (k - int(Key::F1));
    for (const Pair& p : kSpecial) {
        if (p.key == key) return p.sdl;
    }
    return 0;
}

}  // namespace gr
