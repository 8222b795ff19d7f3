#pragma once

namespace gr {

// Registers the service components (ADManager) with the component registry and adds their
// class-wide state to the scene's program-start reset. Safe to call more than once.
void RegisterServiceComponents();

}  // namespace gr
