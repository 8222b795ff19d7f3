#pragma once

namespace gr {

// A part the vehicle drives: Move starts driving it, Stop stops it. The vehicle finds it by
// asking the part's object for a component implementing this interface.
class IMovable {
public:
    virtual ~IMovable() = default;
    virtual void Move() = 0;
    virtual void Stop() = 0;
};

}  // namespace gr
