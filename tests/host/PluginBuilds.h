#pragma once

#include "HostTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace klangmor::testhost
{

enum class Format { vst3, vst2, clap };
const char* formatName (Format);

// One built plug-in file, loaded and driven through its own format's host behind the calls the
// cross-format checks need. Parameters are addressed by the processor's index and set with
// normalised values, whatever the format's own value scale.
class PluginBuild
{
public:
    virtual ~PluginBuild() = default;

    virtual bool isLoaded() const = 0;
    virtual std::string error() const = 0;
    virtual int numParameters() const = 0;
    virtual std::string parameterName (int index) const = 0;
    virtual float getParameter (int index) const = 0;
    // Before prepare: the value is in place when the processor prepares.
    virtual void setParameter (int index, float normalised) = 0;
    virtual void prepare (double sampleRate, int blockSize) = 0;
    virtual void process (StereoSignal& audio) = 0;
    virtual int latencySamples() const = 0;
    virtual std::vector<uint8_t> saveState() = 0;
    virtual void loadState (const std::vector<uint8_t>& state) = 0;
};

// VST3 through JUCE's hosting (each build holds its own host session), VST2 and CLAP through
// this folder's small hosts.
std::unique_ptr<PluginBuild> loadBuild (Format format);

// Up to `count` parameters for a test to change, the same indices in every format; fewer when the
// processor has fewer.
std::vector<int> pickParameters (const PluginBuild& build, int count);
// Runs the prepared build on silence for a while; see the definition for why.
void warmUp (PluginBuild& build, double sampleRate);
// A value away from the current one.
float otherValue (float current);

} // namespace klangmor::testhost
