#include "track/Player.h"
