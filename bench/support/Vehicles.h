#pragma once
// Stored layouts ("ConstructionData") of the vehicles the benchmarks drive.
#include <string>

namespace gr::bench {

// The fullest vehicle the grid holds: a wheel under each of the ten columns, three rows of
// blocks, a fan on top of every column (50 parts).
inline std::string FullVehicleLayout() {
    std::string json = R"({"data":[)";
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 5; ++y) {
            const int kind = y == 0 ? 1 : y == 4 ? 2 : 0;  // wheel, fan, block
            if (x + y > 0) json += ",";
            json += R"({"partId":)" + std::to_string(kind) + R"(,"partLvl":0,"x":)" + std::to_string(x) +
                    R"(,"y":)" + std::to_string(y) + "}";
        }
    }
    return json + "]}";
}

}  // namespace gr::bench
