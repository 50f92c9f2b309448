#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AEffect;

namespace klangmor::testhost
{

// A minimal VST2 host on fst's declarations: enough to load the built module, drive it like a
// host and take it down again. No JUCE, so the module's own message handling is all that runs.
// Threads: one thread for everything; the tests are the host.
class Vst2Plugin
{
public:
    // dlopens the module and creates the effect; check isLoaded() and error().
    explicit Vst2Plugin (const std::string& path);
    ~Vst2Plugin(); // effClose and dlclose

    bool isLoaded() const noexcept { return effect != nullptr; }
    const std::string& error() const noexcept { return failure; }

    int numParameters() const;
    int numInputs() const;
    int numOutputs() const;
    int uniqueId() const;
    bool hasProgramChunks() const;
    int latencySamples() const;
    std::string effectName() const;
    std::string vendor() const;
    int vendorVersion() const;  // effGetVendorVersion
    int effectVersion() const;  // the AEffect's own version field
    std::string parameterName (int index) const;
    std::string parameterDisplay (int index) const;

    float getParameter (int index) const;
    void setParameter (int index, float value);

    void prepare (double sampleRate, int blockSize); // rate, block, mains on, start process
    void release();                                  // stop process, mains off
    // Stereo, planar, in place; in blocks of the prepared size.
    void process (std::vector<float>& left, std::vector<float>& right);

    std::vector<uint8_t> getChunk() const;
    void setChunk (const std::vector<uint8_t>& chunk);

    // The editor inside an X window of the host's (effEditOpen); on Linux the module's message
    // loop runs only when the host idles the editor (effEditIdle), as hosts do from their timer.
    bool openEditor (unsigned long parentWindow);
    void idleEditor();
    bool editorSize (int& width, int& height) const; // effEditGetRect
    void closeEditor();

private:
    intptr_t dispatch (int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) const;

    void* library = nullptr;
    AEffect* effect = nullptr;
    std::string failure;
    int blockSize = 0;
    bool running = false;
    bool editorOpen = false;
};

} // namespace klangmor::testhost
