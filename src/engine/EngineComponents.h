#pragma once

namespace gr {

// Registers every engine component type that templates may name. Idempotent.
void RegisterEngineComponents();

}  // namespace gr
