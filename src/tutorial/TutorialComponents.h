#pragma once

namespace gr {

void RegisterTutorialComponents();

}  // namespace gr
