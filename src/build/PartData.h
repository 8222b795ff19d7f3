#pragma once

namespace gr {

// One saved part of the vehicle's layout: kind, level and cell.
struct PartData {
    int partId = 0;
    int partLvl = 0;
    int x = 0;
    int y = 0;

    bool operator==(const PartData&) const = default;
};

}  // namespace gr
