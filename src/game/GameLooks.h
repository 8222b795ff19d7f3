#pragma once

namespace gr {

// Registers the shapes and particle effects that the game's templates name ("wheel", "coin",
// "figure", "merge", "confetti", ...). Called once at program start, before any template is built;
// calling it again changes nothing.
void RegisterGameLooks();

}  // namespace gr
