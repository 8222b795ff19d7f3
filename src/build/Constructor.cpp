#include "build/Constructor.h"

namespace gr {

Ref<Constructor> Constructor::Instance;

}  // namespace gr
