#pragma once

namespace gr {

// Two-pole state-variable filter, trapezoidal form: stays stable while its cutoff sweeps.
class SvFilter {
public:
    void SetCutoff(float hz, float q, float sampleRate);
    // The low-pass or the high-pass output for one input sample.
    float LowPass(float x) {
        Step(x);
        return low_;
    }
    float HighPass(float x) {
        Step(x);
        return x - k_ * band_ - low_;
    }

private:
    void Step(float x) {
        const float v3 = x - ic2_;
        band_ = a1_ * ic1_ + a2_ * v3;
        low_ = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * band_ - ic1_;
        ic2_ = 2.0f * low_ - ic2_;
    }

    float k_ = 1.414f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
    float low_ = 0.0f, band_ = 0.0f;
};

}  // namespace gr
