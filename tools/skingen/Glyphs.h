#pragma once

// The vector shapes of the skin: icons written as SVG files and glyphs painted into the button
// pictures. Each shape is a filled juce::Path with non-zero winding, in the coordinates of its
// view box: solid parts run clockwise, holes counter-clockwise, so the same path fills the same
// way in JUCE and in any SVG reader. Build-time tool code, main thread only.

#include <juce_graphics/juce_graphics.h>

namespace klangmor::skingen::glyphs
{
// SVG icons, named after their files (view boxes in SkinAssets.h).
juce::Path padlock (bool open);                 // 448 x 512, solid
juce::Path padlockShackle (bool open);          // the shackle alone
juce::Path padlockBody();                       // the body alone
juce::Path chevron (bool pointsLeft);           // 320 x 512
juce::Path logo();                              // 512 x 512
juce::Path chatService();                       // 640 x 512
juce::Path photoService();                      // 448 x 512
juce::Path birdService();                       // 512 x 512
juce::Path socialService();                     // 512 x 512
juce::Path videoService();                      // 576 x 512
juce::Path gear();                              // 640 x 512
juce::Path download();                          // 512 x 512
juce::Path roundNotice();                       // 496 x 512
juce::Path newspaper();                         // 576 x 512

// Button glyphs in a 512 x 512 box.
juce::Path power();
juce::Path cross();
juce::Path triangle (float directionRadians);   // 0 points right, pi points left
juce::Path phase();
juce::Path wrench();
juce::Path bell();
juce::Path floppy();
juce::Path bin();
juce::Path dice();

// The outline of a path rebuilt from its flattened sub-paths, each turned to run clockwise or
// counter-clockwise; strokes from juce::PathStrokeType come out either way round.
juce::Path oriented (const juce::Path& source, bool clockwise);
} // namespace klangmor::skingen::glyphs
