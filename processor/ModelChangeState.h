#pragma once

// The states of a chain's impulse-response change machine. The machine steps through them once
// per block; the chain fades its output out while leaving the old model (fadingOut up to
// waitingForLoad) and in again with the new one (fadingIn). The values are what the processor's
// state getters report.
namespace ModelChange
{
enum State : int
{
    idle = 0,
    fadingOut = 1,
    loadDue = 2,
    waitingForLoad = 3,
    fadingIn = 4
};

// Whether the chain's output fades out in this state.
constexpr bool leavesOldModel (int state) noexcept { return state >= fadingOut && state <= waitingForLoad; }
} // namespace ModelChange
