#pragma once

#include "dsp/LinearSmoother.h"

namespace torvo
{
// What an effect reads of its module's on/off switch: the 0 … 1 ramp its enable crossfade
// follows. The processor's switch parameters provide it; the effects know nothing else of them.
// Threads: audio thread.
class EnableControl
{
public:
    virtual LinearSmoother& getValueSmoother() noexcept = 0;

protected:
    ~EnableControl() = default;
};
} // namespace torvo
