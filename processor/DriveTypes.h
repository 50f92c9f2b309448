#pragma once

// The 18 drive types, in "Drive Type" choice order: what the choice list shows, where the type
// sits in the drive menu, whether it delays the signal, and the captions and value texts of its
// two knobs (each type's two parameters mean different things: a bit depth and a rate reduction
// for the crusher, a smoothness and a threshold for the radio gate). Plain data. Threads: any.
namespace DriveType
{
enum Id : int
{
    carbonMic, classic, diodeClipper, foldover, softDrive, tape, valve, bitCrusher, clicks, drops, gsm,
    interference, quantization, radioGate, robotization, telecom, voip, warble,
    count
};

enum class Section
{
    distortion,
    degradation
};

// The types that buffer their input report a latency and start from silence when selected.
enum class Latency
{
    none,
    spectralFrame, // one FFT frame
    codecPacket    // the codec's look-ahead and one packet
};

// How a drive knob shows its value ("Drive Parameter 1" and "2" read it from the current type).
enum class KnobText
{
    percent,     // 0% to 100%
    bits,        // the crusher's word length, 24Bit down to 2Bit
    holdFactor,  // the crusher's sample hold, 1x to 50x
    fftSize,     // the frame size, 32 to 4096
    thresholdDb, // the gate's threshold, -50.0dB to 0.0dB
    lossPercent  // the codec's packet loss, 0% to 90%
};

struct Row
{
    Id id;
    const char* name;
    Section section;
    Latency latency;
    const char* firstCaption;
    const char* secondCaption;
    KnobText firstText = KnobText::percent;
    KnobText secondText = KnobText::percent;
};

constexpr Row table[count] = {
    { carbonMic,    "Carbon Mic",    Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { classic,      "Classic",       Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { diodeClipper, "Diode Clipper", Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { foldover,     "Foldover",      Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { softDrive,    "Soft Drive",    Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { tape,         "Tape",          Section::distortion,  Latency::none,          "AMOUNT",     "PRE EMPH." },
    { valve,        "Valve",         Section::distortion,  Latency::none,          "AMOUNT",     "TONE" },
    { bitCrusher,   "Bit Crusher",   Section::degradation, Latency::none,          "BITS",       "DOWNSAMPLE", KnobText::bits, KnobText::holdFactor },
    { clicks,       "Clicks",        Section::degradation, Latency::none,          "AMOUNT",     "RATE" },
    { drops,        "Drops",         Section::degradation, Latency::none,          "AMOUNT",     "RATE" },
    { gsm,          "GSM",           Section::degradation, Latency::none,          "AMOUNT",     "ERRORS" },
    { interference, "Interference",  Section::degradation, Latency::none,          "AMOUNT",     "ERRORS" },
    { quantization, "Quantization",  Section::degradation, Latency::spectralFrame, "AMOUNT",     "FFT SIZE",   KnobText::percent, KnobText::fftSize },
    { radioGate,    "Radio Gate",    Section::degradation, Latency::none,          "SMOOTHNESS", "THRESHOLD",  KnobText::percent, KnobText::thresholdDb },
    { robotization, "Robotization",  Section::degradation, Latency::spectralFrame, "AMOUNT",     "FFT SIZE",   KnobText::percent, KnobText::fftSize },
    { telecom,      "Telecom",       Section::degradation, Latency::none,          "AMOUNT",     "TONE" },
    { voip,         "VoIP",          Section::degradation, Latency::codecPacket,   "AMOUNT",     "LOSS",       KnobText::percent, KnobText::lossPercent },
    { warble,       "Warble",        Section::degradation, Latency::none,          "AMOUNT",     "RATE" },
};

constexpr bool rowsSitAtTheirIds()
{
    for (int i = 0; i < count; ++i)
        if (table[i].id != i)
            return false;
    return true;
}
static_assert (rowsSitAtTheirIds());

constexpr bool isKnown (int type) { return type >= 0 && type < count; }
constexpr bool delays (int type) { return isKnown (type) && table[type].latency != Latency::none; }
constexpr KnobText knobText (int type, int knob)
{
    return ! isKnown (type) ? KnobText::percent : knob == 0 ? table[type].firstText : table[type].secondText;
}
} // namespace DriveType
