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

// The processor's 130 ms timer counts its ticks since the last audio block. Past fallbackTicks the
// host is taken to have stopped sending audio: the timer steps the machines itself, then rests
// for the ticks below zero. Past silentAfterTicks a machine skips its fades, as nobody hears them.
constexpr int fallbackTicks = 10;
constexpr int fallbackRestTicks = -30;
constexpr int silentAfterTicks = 2;

// Whether the chain's output fades out in this state.
constexpr bool leavesOldModel (int state) noexcept { return state >= fadingOut && state <= waitingForLoad; }
} // namespace ModelChange
