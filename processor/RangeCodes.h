#pragma once

// How a float parameter maps its normalised value to a plain one and shows it. The values are
// the codes stored with each parameter row; only these twelve exist.
enum class RangeCode : int
{
    percent = 0,          // 0 .. 1 shown as a truncated percentage
    bipolarPercent = 1,   // 0 .. 1 around "off" at the middle: "-50%", "off", "+50%"
    gain = 2,             // linear gain, square law below unity, shown in dB ("-inf" for silence)
    decibels = 3,         // logarithmic gain shown in dB
    logFrequency = 4,     // logarithmic frequency
    quarticFrequency = 5, // frequency on a fourth-power law
    signedLinear = 6,     // linear, shown with one decimal and a "+" above 0
    squareLinear = 7,     // square law, shown with one decimal
    balance = 8,          // -100 .. 100 shown as "50L", "Center", "50R"
    stereoWidth = 9,      // 0 .. 1: "mono", "off" at the middle, "wide"
    signedOff = 10,       // -100 .. 100, "off" around 0
    negativeOff = 11      // -200 .. 0, "off" at 0
};

constexpr int numRangeCodes = 12;
