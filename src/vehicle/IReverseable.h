#pragma once

namespace gr {

// A part whose driving direction can be flipped.
class IReverseable {
public:
    virtual ~IReverseable() = default;
    virtual void Reverse() = 0;
};

}  // namespace gr
