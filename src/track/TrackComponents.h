#pragma once

namespace gr {

// Registers the track objects' component types with the template reader.
void RegisterTrackComponents();

}  // namespace gr
