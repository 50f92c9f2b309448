#pragma once

#include <cstdint>

namespace HalvornTorvo
{

// The framework's abstract filter: every operation is a no-op here, so holders of a ProtoFilter
// can drive any filter kind through one interface.
// Threads: as the concrete filter.
class ProtoFilter
{
public:
    virtual ~ProtoFilter() = default;

    virtual void process (float*) {}
    virtual void setCutoff (float) {}
    virtual void setCutoffAndResonance (float, float) {}
    virtual void setResonance (float) {}
    virtual void setGainDecibels (float) {}
};

// Cookbook biquad designed from cutoff, Q and rate, processed in direct form I. Near Nyquist the
// design is numerically poor, so within 500 Hz of half the rate the filter stops filtering: a
// low-pass passes the signal, a high-pass outputs silence.
// Threads: set-up on the owner's thread while processing is stopped; setters and processing on the
// audio thread. No allocation, no lock.
class AnalogFilter : public ProtoFilter
{
public:
    enum Type : int32_t
    {
        lowPass = 2,
        highPass = 3
    };

    // Every other type passes the signal unchanged: only the two kinds above are designed.
    void setup (int type, double cutoffHz, double q);
    void setSampleRate (double rate);

    void setCutoff (float hz) override;
    void setCutoffAndResonance (float hz, float q) override;
    void setResonance (float q) override;
    void setGainDecibels (float db) override;

    // Clears all memories, current and previous, and drops a pending crossfade.
    void reset() noexcept;

    float processSample (float x) noexcept { return current.process (x); }

    // Filters blockLength samples in place. After a large cutoff jump the old and the new filter
    // both run over the block and the result blends from old to new, hiding the switch.
    void process (float* block) override;
    void setBlockLength (int numSamples) noexcept { blockLength = numSamples > 0 ? numSamples : 0; }

    bool isBypassed() const noexcept { return bypassed; }
    float getCutoff() const noexcept { return cutoffHz; }
    double getSampleRate() const noexcept { return sampleRate; }

    // One second-order section: coefficients with a1, a2 signed so that
    // y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2, and the input and output memories.
    struct Section
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        float process (float x) noexcept
        {
            const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
            y2 = y1;
            // The tiny offset keeps a decaying recursion out of denormal numbers, which are slow
            // on most processors; it is not part of the returned sample.
            y1 = y + 1.0e-18f;
            x2 = x1;
            x1 = x;
            return y;
        }

        void clearMemories() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    };

private:
    void computeCoefficients() noexcept;
    bool wouldBypass (float hz) const noexcept;

    double sampleRate = 44100.0;
    uint32_t sampleRateInteger = 44100;
    int32_t type = lowPass;
    float cutoffHz = 1000.0f;
    float resonance = 1.0f;
    float gain = 1.0f;
    int32_t order = 0; // extra cascaded sections; the valve unit never cascades

    Section current, previous;
    bool bypassed = false, previousBypassed = false;
    bool firstChange = true;
    bool crossfadePending = false;
    int32_t blockLength = 0;
};

} // namespace HalvornTorvo
