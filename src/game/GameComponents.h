#pragma once

namespace gr {

// Registers every component type of the game with the component registry, and the resets of
// their class-wide state with the scene. Safe to call more than once; call it at program start
// before any game content is built.
void RegisterGameComponents();

}  // namespace gr
