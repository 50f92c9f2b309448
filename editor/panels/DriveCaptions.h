#pragma once

// The drive section's title and the captions of its two knobs, which follow the drive type: each
// type's two parameters mean different things (a bit depth and a rate reduction for the crusher,
// a smoothness and a threshold for the radio gate). Plain data, read by the module panels.
// Threads: any.
namespace DriveCaptions
{
struct KnobCaptions
{
    const char* first;
    const char* second;
};

// Drive types 0 to 6 are distortions, 7 to 17 degradations (the "Drive Type" choice order).
constexpr int firstDegradationType = 7;
constexpr int typeCount = 18;

constexpr const char* distortionTitle = "DISTORTION";
constexpr const char* degradationTitle = "DEGRADATION";

// The captions before the first update, and for a type index the table does not know.
constexpr KnobCaptions initial { "PARAM 1", "PARAM 2" };

// One row per "Drive Type" choice, in choice order.
constexpr KnobCaptions byType[typeCount] = {
    { "AMOUNT", "GAIN" },            // Carbon Mic
    { "AMOUNT", "GAIN" },            // Classic
    { "AMOUNT", "GAIN" },            // Diode Clipper
    { "AMOUNT", "GAIN" },            // Foldover
    { "AMOUNT", "GAIN" },            // Soft Drive
    { "AMOUNT", "PRE EMPH." },       // Tape
    { "AMOUNT", "TONE" },            // Valve
    { "BITS", "DOWNSAMPLE" },        // Bit Crusher
    { "AMOUNT", "RATE" },            // Clicks
    { "AMOUNT", "RATE" },            // Drops
    { "AMOUNT", "ERRORS" },          // GSM
    { "AMOUNT", "ERRORS" },          // Interference
    { "AMOUNT", "FFT SIZE" },        // Quantization
    { "SMOOTHNESS", "THRESHOLD" },   // Radio Gate
    { "AMOUNT", "FFT SIZE" },        // Robotization
    { "AMOUNT", "TONE" },            // Telecom
    { "AMOUNT", "LOSS" },            // VoIP
    { "AMOUNT", "RATE" },            // Warble
};

constexpr bool knowsType (int type) { return type >= 0 && type < typeCount; }

constexpr const char* titleFor (int type) { return type >= firstDegradationType ? degradationTitle : distortionTitle; }

// The captions for a type; an unknown index keeps what is shown.
constexpr KnobCaptions captionsFor (int type, KnobCaptions current) { return knowsType (type) ? byType[type] : current; }
} // namespace DriveCaptions
