#pragma once

// The 18 drive types, in "Drive Type" choice order: what the choice list shows, where the type
// sits in the drive menu, whether it delays the signal, and the captions of its two knobs (each
// type's two parameters mean different things: a bit depth and a rate reduction for the crusher,
// a smoothness and a threshold for the radio gate). Plain data. Threads: any.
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

struct Row
{
    Id id;
    const char* name;
    Section section;
    Latency latency;
    const char* firstCaption;
    const char* secondCaption;
};

constexpr Row table[count] = {
    { carbonMic,    "Carbon Mic",    Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { classic,      "Classic",       Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { diodeClipper, "Diode Clipper", Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { foldover,     "Foldover",      Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { softDrive,    "Soft Drive",    Section::distortion,  Latency::none,          "AMOUNT",     "GAIN" },
    { tape,         "Tape",          Section::distortion,  Latency::none,          "AMOUNT",     "PRE EMPH." },
    { valve,        "Valve",         Section::distortion,  Latency::none,          "AMOUNT",     "TONE" },
    { bitCrusher,   "Bit Crusher",   Section::degradation, Latency::none,          "BITS",       "DOWNSAMPLE" },
    { clicks,       "Clicks",        Section::degradation, Latency::none,          "AMOUNT",     "RATE" },
    { drops,        "Drops",         Section::degradation, Latency::none,          "AMOUNT",     "RATE" },
    { gsm,          "GSM",           Section::degradation, Latency::none,          "AMOUNT",     "ERRORS" },
    { interference, "Interference",  Section::degradation, Latency::none,          "AMOUNT",     "ERRORS" },
    { quantization, "Quantization",  Section::degradation, Latency::spectralFrame, "AMOUNT",     "FFT SIZE" },
    { radioGate,    "Radio Gate",    Section::degradation, Latency::none,          "SMOOTHNESS", "THRESHOLD" },
    { robotization, "Robotization",  Section::degradation, Latency::spectralFrame, "AMOUNT",     "FFT SIZE" },
    { telecom,      "Telecom",       Section::degradation, Latency::none,          "AMOUNT",     "TONE" },
    { voip,         "VoIP",          Section::degradation, Latency::codecPacket,   "AMOUNT",     "LOSS" },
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
} // namespace DriveType
