#pragma once
#include <string>

namespace gr {

class GameHost;

// Draws every level from the side, the whole track at one scale as one strip per level (level 1
// at the top), and writes the strips as one PNG: docs/levels.png comes from `make contact-sheet`.
// Needs a renderer that can read its pixels back. Returns 0 when the file was written.
int WriteContactSheet(GameHost& host, int levels, const std::string& path);

}  // namespace gr
