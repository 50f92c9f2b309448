#pragma once

// The plain strings that the toolkit's widgets broadcast to the plug-in window, their only listener.
// Threads: message thread only (sent through juce::ActionBroadcaster, delivered asynchronously).

namespace torvo::ActionMessages
{
    // One widget was locked or unlocked from its menu; its own flags and icon already changed.
    inline constexpr const char* lockParameterUpdate = "LockParameterUpdate";
    // The menu items "Lock All" and "Unlock All".
    inline constexpr const char* lockParameterAll = "LockParameterAll";
    inline constexpr const char* unlockParameterAll = "unLockParameterAll";
    // The mouse entered a knob.
    inline constexpr const char* knobName = "TorvoKnobName";
}
