#pragma once

#include "processor/ParamIndex.h"

#include <cstddef>
#include <cstdint>

// Where everything sits on the plug-in window's 1030 x 460 design canvas: every control, panel,
// caption and window of the body and the header, and the parts of the routing window and the
// about panel. The window lays itself out once from these rows and is scaled as a whole. The
// widgets and the other popups (the EQ windows, the envelope popup, the notification list, a
// knob's bubbles) arrange their own insides. Pure data with no framework dependency: the skin
// generator reads the same rows to draw the background picture (at twice the size) so that its
// panels line up with the widgets.
// Threads: any (constants only).
namespace layout
{
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool operator== (const Rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!= (const Rect& o) const { return ! (*this == o); }
};

constexpr int canvasWidth = 1030;
constexpr int canvasHeight = 460;
constexpr Rect canvas { 0, 0, canvasWidth, canvasHeight };

// The background picture and every knob and button picture hold twice the design resolution.
constexpr int imageScale = 2;

enum class Section
{
    microphone, speaker, drive, compressor, filter, noise, output, header
};

//==============================================================================
// Knobs. A knob's size follows from its filmstrip, drawn at half its pixel size.
enum class KnobStrip
{
    small,         // 62 x 62 frames, 129 of them
    large,         // 126 x 126 frames
    threeWaySwitch // 100 x 38 frames, 3 of them
};

constexpr int knobWidth (KnobStrip s)  { return s == KnobStrip::small ? 31 : s == KnobStrip::large ? 63 : 50; }
constexpr int knobHeight (KnobStrip s) { return s == KnobStrip::small ? 31 : s == KnobStrip::large ? 63 : 19; }
constexpr int knobFrames (KnobStrip s) { return s == KnobStrip::threeWaySwitch ? 3 : 129; }

// The knobs in the order the window builds them (loudspeaker row first).
enum class Knob
{
    speakerPitch, speakerEchoTime, speakerEchoFeedback, speakerBalance, speakerMix, speakerOutput,
    micPitch, micEchoTime, micEchoFeedback, micBalance, micMix, micOutput,
    driveParameter1, driveParameter2,
    compressorEnvelope, compressorAmount,
    filterCutoff, filterResonance,
    noisePitch, noiseBalance, noiseLevel, noiseEnvelope,
    input, dry, wet, mix,
    count
};

struct KnobSlot
{
    Knob id;
    int parameter;         // the ParamIndex the knob is bound to
    int x, y;              // top-left corner
    KnobStrip strip;
    Section section;
    bool separatorAfter;   // a separator line follows this knob in its row
    bool hidden;           // added hidden (the mix knob shows only in mix-control mode)

    constexpr Rect bounds() const { return { x, y, knobWidth (strip), knobHeight (strip) }; }
};

constexpr KnobSlot knobs[] = {
    { Knob::speakerPitch,        ParamIndex::SpeakerIRPitch,      462, 260, KnobStrip::small, Section::speaker, true,  false },
    { Knob::speakerEchoTime,     ParamIndex::SpeakerEchoTime,     527, 260, KnobStrip::small, Section::speaker, false, false },
    { Knob::speakerEchoFeedback, ParamIndex::SpeakerEchoFeedback, 573, 260, KnobStrip::small, Section::speaker, true,  false },
    { Knob::speakerBalance,      ParamIndex::SpeakerBalance,      638, 260, KnobStrip::small, Section::speaker, false, false },
    { Knob::speakerMix,          ParamIndex::SpeakerMix,          684, 260, KnobStrip::small, Section::speaker, false, false },
    { Knob::speakerOutput,       ParamIndex::SpeakerOutput,       730, 260, KnobStrip::small, Section::speaker, true,  false },
    { Knob::micPitch,            ParamIndex::MicIRPitch,           56, 260, KnobStrip::small, Section::microphone, true,  false },
    { Knob::micEchoTime,         ParamIndex::MicEchoTime,         121, 260, KnobStrip::small, Section::microphone, false, false },
    { Knob::micEchoFeedback,     ParamIndex::MicEchoFeedback,     167, 260, KnobStrip::small, Section::microphone, true,  false },
    { Knob::micBalance,          ParamIndex::MicBalance,          232, 260, KnobStrip::small, Section::microphone, false, false },
    { Knob::micMix,              ParamIndex::MicMix,              278, 260, KnobStrip::small, Section::microphone, false, false },
    { Knob::micOutput,           ParamIndex::MicOutput,           324, 260, KnobStrip::small, Section::microphone, true,  false },
    { Knob::driveParameter1,     ParamIndex::DriveParameter1,     140, 361, KnobStrip::large, Section::drive, false, false },
    { Knob::driveParameter2,     ParamIndex::DriveParameter2,     221, 361, KnobStrip::large, Section::drive, false, false },
    { Knob::compressorEnvelope,  ParamIndex::CompressorEnvelope,  312, 361, KnobStrip::large, Section::compressor, false, false },
    { Knob::compressorAmount,    ParamIndex::CompressorAmount,    394, 361, KnobStrip::large, Section::compressor, false, false },
    { Knob::filterCutoff,        ParamIndex::FilterCutoff,        579, 361, KnobStrip::large, Section::filter, false, false },
    { Knob::filterResonance,     ParamIndex::FilterResonance,     661, 361, KnobStrip::large, Section::filter, false, false },
    { Knob::noisePitch,          ParamIndex::NoisePitch,          757, 400, KnobStrip::small, Section::noise, false, false },
    { Knob::noiseBalance,        ParamIndex::NoiseBalance,        811, 400, KnobStrip::small, Section::noise, false, false },
    { Knob::noiseLevel,          ParamIndex::NoiseLevel,          863, 356, KnobStrip::large, Section::noise, false, false },
    { Knob::noiseEnvelope,       ParamIndex::NoiseEnvelope,       945, 387, KnobStrip::threeWaySwitch, Section::noise, false, false },
    { Knob::input,               ParamIndex::Input,               846, 129, KnobStrip::large, Section::output, false, false },
    { Knob::dry,                 ParamIndex::Dry,                 846, 222, KnobStrip::large, Section::output, false, false },
    { Knob::wet,                 ParamIndex::Wet,                 925, 222, KnobStrip::large, Section::output, false, false },
    { Knob::mix,                 ParamIndex::Mix,                 886, 222, KnobStrip::large, Section::output, false, true },
};
constexpr std::size_t knobCount = sizeof (knobs) / sizeof (knobs[0]);
static_assert (knobCount == std::size_t (Knob::count), "one row per knob");

constexpr const KnobSlot& knob (Knob id) { return knobs[std::size_t (id)]; }

// The vertical line between knob groups of a model row: 46 pixels right of the knob it follows,
// as tall as the knob column; the next control starts 15 pixels past the line.
constexpr int separatorOffset = 46;
constexpr int separatorWidth = 4;
constexpr int separatorHeight = 42;
constexpr int separatorGap = 15;

constexpr Rect separatorAfter (const KnobSlot& k) { return { k.x + separatorOffset, k.y, separatorWidth, separatorHeight }; }

//==============================================================================
// Buttons. A button's size follows from its picture pair, drawn at half size.
enum class ButtonPictures
{
    power,        // powerDark / powerLit, 46 x 46
    powerSmall,   // powerSmallDark / powerSmallLit, 42 x 42
    phase,        // phaseDark / phaseLit, 40 x 40
    settings,     // settingsDark / settingsLit
    close,        // closeDark / closeLit: an EQ button while its EQ window shows
    back,         // backDark / backLit
    forward,      // forwardDark / forwardLit
    toggleSwitch, // switchOff / switchOn, 90 x 46
    wrench,       // wrenchButton as both pictures, 44 x 45
    routingStrip  // the routing window's strip snapshot, 264 x 74
};

constexpr int buttonWidth (ButtonPictures p)
{
    return p == ButtonPictures::powerSmall ? 21 : p == ButtonPictures::phase ? 20 : p == ButtonPictures::toggleSwitch ? 45
         : p == ButtonPictures::wrench ? 22 : p == ButtonPictures::routingStrip ? 132 : 23;
}

constexpr int buttonHeight (ButtonPictures p)
{
    return p == ButtonPictures::powerSmall ? 21 : p == ButtonPictures::phase ? 20 : p == ButtonPictures::wrench ? 22
         : p == ButtonPictures::routingStrip ? 37 : 23;
}

// The body buttons, in the order the window builds them.
enum class Button
{
    speakerPrev, speakerNext, speakerEq, speakerEnable, speakerPhase,
    micPrev, micNext, micEq, micEnable, micPhase,
    driveEnable, compressorEnable, filterEnable, noiseEnable,
    envelope, routing, softClip,
    count
};

// The parameter of a command button, which opens or steps something rather than setting a value.
constexpr int noParameter = -1;

struct ButtonSlot
{
    Button id;
    int parameter;         // a ParamIndex, or noParameter for a command button
    int x, y;
    ButtonPictures pictures;
    Section section;
    bool hidden;
    bool refreshedAsGroup; // one of the buttons refreshed, randomised and locked together

    constexpr Rect bounds() const { return { x, y, buttonWidth (pictures), buttonHeight (pictures) }; }
};

constexpr ButtonSlot buttons[] = {
    { Button::speakerPrev,      noParameter,                    517,  62, ButtonPictures::back,         Section::speaker,    true,  false },
    { Button::speakerNext,      noParameter,                    746,  62, ButtonPictures::forward,      Section::speaker,    true,  false },
    { Button::speakerEq,        noParameter,                    459,  61, ButtonPictures::settings,     Section::speaker,    false, false },
    { Button::speakerEnable,    ParamIndex::SpeakerEnable,      803,  61, ButtonPictures::power,        Section::speaker,    false, true },
    { Button::speakerPhase,     ParamIndex::SpeakerPhaseInvert, 795, 267, ButtonPictures::phase,        Section::speaker,    false, true },
    { Button::micPrev,          noParameter,                    111,  62, ButtonPictures::back,         Section::microphone, true,  false },
    { Button::micNext,          noParameter,                    340,  62, ButtonPictures::forward,      Section::microphone, true,  false },
    { Button::micEq,            noParameter,                     53,  61, ButtonPictures::settings,     Section::microphone, false, false },
    { Button::micEnable,        ParamIndex::MicEnable,          397,  61, ButtonPictures::power,        Section::microphone, false, true },
    { Button::micPhase,         ParamIndex::MicPhaseInvert,     389, 267, ButtonPictures::phase,        Section::microphone, false, true },
    { Button::driveEnable,      ParamIndex::DriveEnable,         26, 319, ButtonPictures::powerSmall,   Section::drive,      false, true },
    { Button::compressorEnable, ParamIndex::CompressorEnable,   303, 319, ButtonPictures::powerSmall,   Section::compressor, false, true },
    { Button::filterEnable,     ParamIndex::FilterEnable,       474, 319, ButtonPictures::powerSmall,   Section::filter,     false, true },
    { Button::noiseEnable,      ParamIndex::NoiseEnable,        741, 319, ButtonPictures::powerSmall,   Section::noise,      false, true },
    { Button::envelope,         noParameter,                    959, 346, ButtonPictures::wrench,       Section::noise,      false, true },
    { Button::routing,          noParameter,                    850,  64, ButtonPictures::routingStrip, Section::output,     false, true },
    { Button::softClip,         ParamIndex::SoftClip,           932, 150, ButtonPictures::toggleSwitch, Section::output,     false, true },
};
constexpr std::size_t buttonCount = sizeof (buttons) / sizeof (buttons[0]);
static_assert (buttonCount == std::size_t (Button::count), "one row per button");

constexpr const ButtonSlot& button (Button id) { return buttons[std::size_t (id)]; }

// The EQ button moves with its picture box when it changes pictures.
constexpr Rect eqButtonAt (Rect pictureBox) { return { pictureBox.x + 4, pictureBox.y - 28, 23, 23 }; }

//==============================================================================
// Choice boxes.
enum class BoxKind
{
    picture, // a model picture that opens the model menu
    name,    // a model name box (component name "SpringType")
    type     // a type list
};

enum class Box
{
    speakerPicture, speakerName, micPicture, micName, driveType, filterType, noiseType,
    count
};

struct BoxSlot
{
    Box id;
    int parameter; // a ParamIndex
    Rect bounds;
    BoxKind kind;
    Section section;
    bool lockable; // offers the lock menu (picture boxes do not)
};

constexpr BoxSlot boxes[] = {
    { Box::speakerPicture, ParamIndex::SpeakerType, { 455,  89, 375, 170 }, BoxKind::picture, Section::speaker,    false },
    { Box::speakerName,    ParamIndex::SpeakerType, { 532,  61, 220,  25 }, BoxKind::name,    Section::speaker,    true },
    { Box::micPicture,     ParamIndex::MicType,     {  49,  89, 375, 170 }, BoxKind::picture, Section::microphone, false },
    { Box::micName,        ParamIndex::MicType,     { 126,  61, 220,  25 }, BoxKind::name,    Section::microphone, true },
    { Box::driveType,      ParamIndex::DriveType,   {  31, 384,  99,  22 }, BoxKind::type,    Section::drive,      true },
    { Box::filterType,     ParamIndex::FilterType,  { 483, 371,  80,  44 }, BoxKind::type,    Section::filter,     true },
    { Box::noiseType,      ParamIndex::NoiseType,   { 745, 351, 106,  22 }, BoxKind::type,    Section::noise,      true },
};
constexpr std::size_t boxCount = sizeof (boxes) / sizeof (boxes[0]);
static_assert (boxCount == std::size_t (Box::count), "one row per box");

constexpr const BoxSlot& box (Box id) { return boxes[std::size_t (id)]; }

//==============================================================================
// Rounded panels behind and around the type boxes and the routing button.
enum class PanelKind
{
    box,   // filled, outlined and edged
    back,  // filled only
    front  // outline and edge only, drawn over its content
};

enum class Panel
{
    driveTypeBack, filterTypeBack, filterTypeFrame, noiseTypeBack, routingButtonFrame, routingBackdrop,
    count
};

struct PanelSlot
{
    Panel id;
    Rect bounds;
    PanelKind kind;
    float cornerSize;
    std::uint32_t fillColour, outlineColour, edgeColour; // ARGB
    bool hidden;
};

constexpr std::uint32_t typeBoxFill = 0xff18191a;
constexpr std::uint32_t panelOutline = 0xff000000;
constexpr std::uint32_t panelEdge = 0xff333535;

// The routing backdrop's fill is the routing window's 0xff1e2020 brightened by 0.03.
constexpr PanelSlot panels[] = {
    { Panel::driveTypeBack,      {  31, 385,  99,  21 }, PanelKind::box,   2.0f, typeBoxFill, panelOutline, panelEdge, false },
    { Panel::filterTypeBack,     { 482, 370,  82,  47 }, PanelKind::back,  3.0f, typeBoxFill, panelOutline, panelEdge, false },
    { Panel::filterTypeFrame,    { 482, 370,  82,  47 }, PanelKind::front, 3.0f, typeBoxFill, panelOutline, panelEdge, false },
    { Panel::noiseTypeBack,      { 745, 352, 106,  21 }, PanelKind::box,   2.0f, typeBoxFill, panelOutline, panelEdge, false },
    { Panel::routingButtonFrame, { 848,  64, 136,  37 }, PanelKind::front, 3.0f, typeBoxFill, panelOutline, panelEdge, false },
    { Panel::routingBackdrop,    {  47,  56, 784, 253 }, PanelKind::box,   3.0f, 0xff242626,  panelOutline, panelEdge, true },
};
constexpr std::size_t panelCount = sizeof (panels) / sizeof (panels[0]);
static_assert (panelCount == std::size_t (Panel::count), "one row per panel");

constexpr const PanelSlot& panel (Panel id) { return panels[std::size_t (id)]; }

//==============================================================================
// The six module sections: the area each dimming overlay covers while its module is off.
struct SectionSlot
{
    Section section;
    Rect overlay;
};

constexpr SectionSlot sections[] = {
    { Section::speaker,    { 455,  89, 374, 166 } },
    { Section::microphone, {  49,  89, 374, 166 } },
    { Section::drive,      {  22, 342, 277, 116 } },
    { Section::compressor, { 301, 342, 168, 116 } },
    { Section::filter,     { 471, 342, 265, 116 } },
    { Section::noise,      { 738, 342, 270, 116 } },
};
constexpr std::size_t sectionCount = sizeof (sections) / sizeof (sections[0]);

//==============================================================================
// Single components: connectors, windows and popups that other windows fill in.
enum class Place
{
    clipLink, mixLink, noiseLink,
    speakerEqWindow, micEqWindow,
    envelopePopup, routingWindow, dropOverlay,
    aboutWindow, notificationWindow, loadingOverlay, background,
    count
};

struct PlaceSlot
{
    Place id;
    Rect bounds;
    bool hidden;
};

constexpr PlaceSlot places[] = {
    { Place::clipLink,           { 952, 192,  28,  28 }, false },
    { Place::mixLink,            { 914, 192,  45,  28 }, true },
    { Place::noiseLink,          { 921, 426,  52,  11 }, false },
    { Place::speakerEqWindow,    { 455,  88, 375, 166 }, true },
    { Place::micEqWindow,        {  49,  88, 375, 166 }, true },
    { Place::envelopePopup,      { 867, 280, 115,  88 }, true },
    { Place::routingWindow,      {  49,  56, 780, 253 }, true },
    { Place::dropOverlay,        { 738, 342, 269, 116 }, true },
    { Place::aboutWindow,        canvas,                 true },
    { Place::notificationWindow, canvas,                 true },
    { Place::loadingOverlay,     canvas,                 true },
    { Place::background,         canvas,                 false },
};
constexpr std::size_t placeCount = sizeof (places) / sizeof (places[0]);
static_assert (placeCount == std::size_t (Place::count), "one row per place");

constexpr Rect place (Place id) { return places[std::size_t (id)].bounds; }

// An EQ window covers its model picture box, one pixel higher and four shorter.
constexpr Rect eqWindowOver (Rect pictureBox) { return { pictureBox.x, pictureBox.y - 1, pictureBox.width, pictureBox.height - 4 }; }

//==============================================================================
// The header bar.
enum class HeaderItem
{
    logo, title, titleSuffix, logoButton,
    presetBar, prevPreset, nextPreset, presetBox, savePreset, deletePreset, randomizer,
    rightBar, notifications, notificationBadge, options, bypass,
    count
};

struct HeaderSlot
{
    HeaderItem id;
    Rect bounds;
    const char* accessibilityTitle; // nullptr where the item has none
};

constexpr HeaderSlot header[] = {
    { HeaderItem::logo,              {  27,  6,  35, 35 }, nullptr },
    { HeaderItem::title,             {  59,  0, 150, 50 }, nullptr },
    { HeaderItem::titleSuffix,       { 162, 13,  60, 30 }, nullptr },
    { HeaderItem::logoButton,        {   0,  0, 185, 46 }, nullptr },
    { HeaderItem::presetBar,         { 315, 10, 322, 29 }, nullptr },
    { HeaderItem::prevPreset,        { 317, 11,  21, 12 }, "Prev Preset" },
    { HeaderItem::nextPreset,        { 317, 25,  21, 12 }, "Next Preset" },
    { HeaderItem::presetBox,         { 338, 11, 202, 25 }, "Preset Box" },
    { HeaderItem::savePreset,        { 541, 11,  31, 25 }, "Save Preset" },
    { HeaderItem::deletePreset,      { 573, 11,  31, 25 }, "Delete Preset" },
    { HeaderItem::randomizer,        { 605, 11,  31, 25 }, "Randomizer" },
    { HeaderItem::rightBar,          { 893, 10,  92, 29 }, nullptr },
    { HeaderItem::notifications,     { 898, 14,  20, 20 }, "Notifications" },
    { HeaderItem::notificationBadge, { 910, 11,  11, 16 }, nullptr },
    { HeaderItem::options,           { 928, 14,  20, 20 }, "Options" },
    { HeaderItem::bypass,            { 958, 14,  20, 20 }, "Bypass" },
};
constexpr std::size_t headerCount = sizeof (header) / sizeof (header[0]);
static_assert (headerCount == std::size_t (HeaderItem::count), "one row per header item");

constexpr Rect headerPlace (HeaderItem id) { return header[std::size_t (id)].bounds; }

//==============================================================================
// The routing window, in its own coordinates (it covers Place::routingWindow). The six module
// tiles stand in a row of slots one tile wide; the EQ tiles hang under the MIC and SPEAKER tiles
// and the INPUT tile stands over the module the dry input enters before.
namespace routing
{
constexpr int tileWidth = 130, tileHeight = 76;
constexpr int slotWidth = tileWidth;
constexpr int tileY = 92;
// A tile's frame is drawn this far inside its bounds; the wires to its neighbours fill the margin.
constexpr int tileInset = 20;
// The frame that shows where a held tile would land, as thick as it is drawn.
constexpr int indicatorInset = 19;
constexpr float indicatorLine = 2.0f;

// The EQ and INPUT tiles, centred on their module tile's slot.
constexpr int smallTileWidth = 65, smallTileHeight = 45;
constexpr int smallTileInset = 7;
constexpr int smallTileOffset = (tileWidth - smallTileWidth) / 2; // from the module tile's left edge
constexpr int eqTileY = tileY + tileHeight; // an EQ tile hangs from its module tile's bottom edge
constexpr int inputTileY = 47;

// The padlock stands over the INPUT tile's top-left corner; a click this near it still reaches it.
constexpr Rect inputLock { 15, 15, 12, 16 };
constexpr int inputLockOverhang = 2;
constexpr int inputLockReach = 10;

// The band behind the module row, which takes the clicks between the tiles.
constexpr int moduleBandY = 60, moduleBandHeight = 152;
// The title, across the whole width, over a grid of square cells a ninetieth of the width wide,
// whose lines stop short of the top and bottom edges.
constexpr int titleY = 2, titleHeight = 40;
constexpr int gridColumns = 90;
constexpr float gridMargin = 2.0f;
// The closing cross, from the top-right corner.
constexpr int closeFromRight = 26, closeY = 5;
// The hint line, along the bottom-left corner.
constexpr int hintX = 10, hintWidth = 250, hintHeight = 35;

// The miniature strip the ROUTING button shows: six lettered cells in chain order, drawn as big
// as the button's picture.
constexpr Rect miniStrip { 40, 250, buttonWidth (ButtonPictures::routingStrip), buttonHeight (ButtonPictures::routingStrip) };
constexpr int miniCellSize = 22;
constexpr int miniCellY = 7;
constexpr int miniCellInset = 4;

static_assert (6 * slotWidth == place (Place::routingWindow).width, "the six slots span the window");
static_assert (6 * miniCellSize <= miniStrip.width && miniCellY + miniCellSize <= miniStrip.height, "the cells fit the strip");
} // namespace routing

//==============================================================================
// The about panel, in the coordinates of the panel itself (it is centred on Place::aboutWindow).
namespace about
{
constexpr int panelWidth = 240, panelHeight = 431;
// The panel's body, drawn one pixel inside it.
constexpr Rect body { 1, 1, panelWidth - 2, panelHeight - 2 };
// The logo is fitted into its box; a click on the box or the row under it counts as one on the
// logo.
constexpr Rect logo { 0, 11, panelWidth, 48 };
constexpr Rect logoBand { logo.x, logo.y, logo.width, logo.height + 1 };
constexpr Rect bubble { 15, 78, panelWidth - 30, 38 };

// The name, the version, five headings each with its line, and the closing line at the foot.
// Each heading stands 29 pixels under the line before it and each line 16 under its heading; the
// fourth heading's line is a block of three, 18 under it, and the next heading 59 under that.
constexpr Rect labels[] = {
    { 0,  73, panelWidth, 20 },
    { 0,  93, panelWidth, 20 },
    { 0, 130, panelWidth, 22 }, { 0, 146, panelWidth, 22 },
    { 0, 175, panelWidth, 22 }, { 0, 191, panelWidth, 22 },
    { 0, 220, panelWidth, 22 }, { 0, 236, panelWidth, 22 },
    { 0, 265, panelWidth, 22 }, { 0, 283, panelWidth, 55 },
    { 0, 342, panelWidth, 22 }, { 0, 358, panelWidth, 22 },
    { 0, panelHeight - 46, panelWidth, 42 },
};
constexpr std::size_t labelCount = sizeof (labels) / sizeof (labels[0]);

constexpr bool fitsThePanel (Rect r) { return r.x >= 0 && r.y >= 0 && r.right() <= panelWidth && r.bottom() <= panelHeight; }
constexpr bool labelsFitThePanel()
{
    for (const auto& r : labels)
        if (! fitsThePanel (r))
            return false;
    return true;
}
static_assert (labelsFitThePanel() && fitsThePanel (logoBand) && fitsThePanel (bubble), "the panel holds its parts");
static_assert (panelWidth <= canvasWidth && panelHeight <= canvasHeight, "the panel fits the window");
} // namespace about

//==============================================================================
// Captions. A caption under a control sits at a fixed offset from the control's bounds; each
// kind of control has one rule, so moving a control moves its caption.
struct CaptionRule
{
    int grow;  // pixels added on each side
    int gap;   // pixels below the control's bottom
    int shift; // pixels moved right
};

namespace captionRules
{
constexpr CaptionRule smallKnob { 15, 2, 0 };
constexpr CaptionRule largeKnob { 10, 8, 0 };
constexpr CaptionRule outputKnob { 10, 5, 0 }; // the output column sits tighter
constexpr CaptionRule phaseButton { 10, 6, 0 };
constexpr CaptionRule typeBox { 0, 6, 1 };
constexpr CaptionRule filterBox { 0, 7, 1 };
constexpr CaptionRule routingButton { 0, 5, 0 };
constexpr CaptionRule envelopeSwitch { 10, 7, 0 };
constexpr CaptionRule softClipSwitch { 10, 4, 0 };
}

constexpr int captionHeight = 12;

constexpr Rect captionUnder (Rect control, CaptionRule rule)
{
    return { control.x - rule.grow + rule.shift, control.bottom() + rule.gap, control.width + 2 * rule.grow, captionHeight };
}

enum class CaptionGroup
{
    small,         // 11 plain, under small knobs and switches
    normal,        // 12 plain
    sectionTitle,  // 14 bold, lighter grey
    switchLabel,   // 10 plain, clickable
    signLabel,     // 16 plain, clickable
    count
};

struct CaptionStyle
{
    CaptionGroup group;
    float fontHeight;
    bool bold;
    std::uint32_t colour;
    bool clickable;
};

constexpr std::uint32_t captionColour = 0xffd2d2d2;
constexpr std::uint32_t activeCaptionColour = 0xff4f789d;

constexpr CaptionStyle captionStyles[] = {
    { CaptionGroup::small,        11.0f, false, captionColour, false },
    { CaptionGroup::normal,       12.0f, false, captionColour, false },
    { CaptionGroup::sectionTitle, 14.0f, true,  0xffc0c0c0,    false },
    { CaptionGroup::switchLabel,  10.0f, false, captionColour, true },
    { CaptionGroup::signLabel,    16.0f, false, captionColour, true },
};
static_assert (sizeof (captionStyles) / sizeof (captionStyles[0]) == std::size_t (CaptionGroup::count), "one style per group");

constexpr const CaptionStyle& captionStyle (CaptionGroup g) { return captionStyles[std::size_t (g)]; }

// Captions whose text or colour changes after building, or that answer a click.
enum class CaptionRole
{
    fixed,
    driveTitle, driveParameter1, driveParameter2,
    envelopeMinus, envelopeOff, envelopePlus,
    softClipOff, softClipOn
};

struct CaptionSlot
{
    CaptionGroup group;
    const char* text; // nullptr: set at run time (drive title and drive knob captions)
    Rect bounds;
    CaptionRole role;
};

namespace detail
{
constexpr CaptionSlot under (CaptionGroup g, const char* text, Rect control, CaptionRule rule, CaptionRole role = CaptionRole::fixed)
{
    return { g, text, captionUnder (control, rule), role };
}
constexpr Rect knobRect (Knob k) { return knob (k).bounds(); }
constexpr Rect buttonRect (Button b) { return button (b).bounds(); }
constexpr Rect boxRect (Box b) { return box (b).bounds; }
}

// In the order the window creates them: loudspeaker, microphone, drive, compressor, filter,
// noise, envelope switch labels, output column, soft clip labels.
constexpr CaptionSlot captions[] = {
    detail::under (CaptionGroup::small, "PITCH",    detail::knobRect (Knob::speakerPitch),        captionRules::smallKnob),
    detail::under (CaptionGroup::small, "ECHO",     detail::knobRect (Knob::speakerEchoTime),     captionRules::smallKnob),
    detail::under (CaptionGroup::small, "FEEDBACK", detail::knobRect (Knob::speakerEchoFeedback), captionRules::smallKnob),
    detail::under (CaptionGroup::small, "BALANCE",  detail::knobRect (Knob::speakerBalance),      captionRules::smallKnob),
    detail::under (CaptionGroup::small, "MIX",      detail::knobRect (Knob::speakerMix),          captionRules::smallKnob),
    detail::under (CaptionGroup::small, "OUTPUT",   detail::knobRect (Knob::speakerOutput),       captionRules::smallKnob),
    detail::under (CaptionGroup::small, "PHASE",    detail::buttonRect (Button::speakerPhase),    captionRules::phaseButton),

    detail::under (CaptionGroup::small, "PITCH",    detail::knobRect (Knob::micPitch),            captionRules::smallKnob),
    detail::under (CaptionGroup::small, "ECHO",     detail::knobRect (Knob::micEchoTime),         captionRules::smallKnob),
    detail::under (CaptionGroup::small, "FEEDBACK", detail::knobRect (Knob::micEchoFeedback),     captionRules::smallKnob),
    detail::under (CaptionGroup::small, "BALANCE",  detail::knobRect (Knob::micBalance),          captionRules::smallKnob),
    detail::under (CaptionGroup::small, "MIX",      detail::knobRect (Knob::micMix),              captionRules::smallKnob),
    detail::under (CaptionGroup::small, "OUTPUT",   detail::knobRect (Knob::micOutput),           captionRules::smallKnob),
    detail::under (CaptionGroup::small, "PHASE",    detail::buttonRect (Button::micPhase),        captionRules::phaseButton),

    { CaptionGroup::sectionTitle, nullptr, { 51, 319, 246, 20 }, CaptionRole::driveTitle },
    detail::under (CaptionGroup::normal, "TYPE",    detail::boxRect (Box::driveType),             captionRules::typeBox),
    detail::under (CaptionGroup::normal, nullptr,   detail::knobRect (Knob::driveParameter1),     captionRules::largeKnob, CaptionRole::driveParameter1),
    detail::under (CaptionGroup::normal, nullptr,   detail::knobRect (Knob::driveParameter2),     captionRules::largeKnob, CaptionRole::driveParameter2),

    { CaptionGroup::sectionTitle, "COMPRESSOR", { 291, 319, 196, 20 }, CaptionRole::fixed },
    detail::under (CaptionGroup::normal, "ENVELOPE", detail::knobRect (Knob::compressorEnvelope), captionRules::largeKnob),
    detail::under (CaptionGroup::normal, "AMOUNT",   detail::knobRect (Knob::compressorAmount),   captionRules::largeKnob),

    { CaptionGroup::sectionTitle, "FILTER", { 458, 319, 305, 20 }, CaptionRole::fixed },
    detail::under (CaptionGroup::normal, "TYPE",      detail::boxRect (Box::filterType),          captionRules::filterBox),
    detail::under (CaptionGroup::normal, "CUTOFF",    detail::knobRect (Knob::filterCutoff),      captionRules::largeKnob),
    detail::under (CaptionGroup::normal, "RESONANCE", detail::knobRect (Knob::filterResonance),   captionRules::largeKnob),

    { CaptionGroup::sectionTitle, "BACKGROUND NOISE", { 765, 319, 238, 20 }, CaptionRole::fixed },
    detail::under (CaptionGroup::normal, "TYPE",     detail::boxRect (Box::noiseType),            captionRules::typeBox),
    detail::under (CaptionGroup::small,  "PITCH",    detail::knobRect (Knob::noisePitch),         captionRules::smallKnob),
    detail::under (CaptionGroup::small,  "BALANCE",  detail::knobRect (Knob::noiseBalance),       captionRules::smallKnob),
    detail::under (CaptionGroup::normal, "LEVEL",    detail::knobRect (Knob::noiseLevel),         captionRules::largeKnob),
    detail::under (CaptionGroup::small,  "ENVELOPE", detail::knobRect (Knob::noiseEnvelope),      captionRules::envelopeSwitch),

    { CaptionGroup::signLabel,   "-",   { 938, 370, 22, 14 }, CaptionRole::envelopeMinus },
    { CaptionGroup::switchLabel, "OFF", { 957, 372, 28, 14 }, CaptionRole::envelopeOff },
    { CaptionGroup::signLabel,   "+",   { 980, 371, 22, 14 }, CaptionRole::envelopePlus },

    detail::under (CaptionGroup::normal, "ROUTING",  detail::buttonRect (Button::routing),        captionRules::routingButton),
    detail::under (CaptionGroup::normal, "INPUT",    detail::knobRect (Knob::input),              captionRules::outputKnob),
    detail::under (CaptionGroup::normal, "DRY",      detail::knobRect (Knob::dry),                captionRules::outputKnob),
    detail::under (CaptionGroup::normal, "WET",      detail::knobRect (Knob::wet),                captionRules::outputKnob),
    detail::under (CaptionGroup::small,  "SOFT CLIP", detail::buttonRect (Button::softClip),      captionRules::softClipSwitch),

    { CaptionGroup::switchLabel, "OFF", { 902, 139, 65, 12 }, CaptionRole::softClipOff },
    { CaptionGroup::switchLabel, "ON",  { 939, 139, 65, 12 }, CaptionRole::softClipOn },
};
constexpr std::size_t captionCount = sizeof (captions) / sizeof (captions[0]);
static_assert (captionCount == 41, "the body has 41 captions");

constexpr int findCaption (CaptionRole role)
{
    for (std::size_t i = 0; i < captionCount; ++i)
        if (captions[i].role == role)
            return int (i);
    return -1;
}

//==============================================================================
// Every separator line of the body, derived from the knob rows.
constexpr std::size_t separatorCount()
{
    std::size_t n = 0;
    for (const auto& k : knobs)
        n += k.separatorAfter ? 1 : 0;
    return n;
}
} // namespace layout
