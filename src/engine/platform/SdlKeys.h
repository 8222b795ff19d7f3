#pragma once
#include <cstdint>

#include "engine/input/Key.h"

namespace gr {

// SDL key symbol (layout-aware: the key labelled W is Key::W) to the engine's key.
Key KeyFromSdl(std::int32_t sdlKeycode);
// The reverse, for injecting synthetic window events in tests; 0 for Key::Unknown.
std::int32_t SdlFromKey(Key key);

}  // namespace gr
