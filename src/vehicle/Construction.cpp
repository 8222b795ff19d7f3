#include "vehicle/Construction.h"

namespace gr {

Ref<Construction> Construction::Instance;

}  // namespace gr
