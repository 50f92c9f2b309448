#pragma once

#include <juce_graphics/juce_graphics.h>

// The skin's colours, shared by the background and the controls so that they read as one piece.
namespace klangmor::skingen::palette
{
inline const juce::Colour windowBase { 0xff141516 };
inline const juce::Colour headerTop { 0xff1d1f21 };
inline const juce::Colour headerBottom { 0xff131415 };
inline const juce::Colour panelTop { 0xff2b2e31 };
inline const juce::Colour panelBottom { 0xff222427 };
inline const juce::Colour titleBarTop { 0xff323539 };
inline const juce::Colour titleBarBottom { 0xff27292c };
inline const juce::Colour well { 0xff0f1011 };
inline const juce::Colour edge { 0xff333535 };       // the light top edge of raised shapes
inline const juce::Colour outline { 0xff000000 };
inline const juce::Colour text { 0xffd2d2d2 };

inline const juce::Colour lit { 0xff3da2ff };        // lit symbols, value arcs, switch slots
inline const juce::Colour litDeep { 0xff1c62c4 };
inline const juce::Colour litGlow { 0x663da2ff };
inline const juce::Colour glyphDark { 0xff6c7176 };
inline const juce::Colour glyphDim { 0xff8c9196 };

inline const juce::Colour metalLight { 0xff4b4f54 };
inline const juce::Colour metalDark { 0xff16181a };
inline const juce::Colour capLight { 0xff3a3e42 };
inline const juce::Colour capDark { 0xff1c1e21 };
inline const juce::Colour pointer { 0xffeaeaea };

inline const juce::Colour padlockYellow { 0xffffc107 };
inline const juce::Colour padlockGrey { 0xff455a64 };
} // namespace klangmor::skingen::palette
