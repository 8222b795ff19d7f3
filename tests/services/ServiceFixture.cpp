#include "services/ServiceFixture.h"

namespace gr {

int RewardAsker::rewardsGranted = 0;

}  // namespace gr
