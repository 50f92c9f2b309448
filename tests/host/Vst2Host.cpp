/*
 * Loads a VST2 module with dlopen, obtains its AEffect through VSTPluginMain and drives it by
 * opcodes. Most calls go through dispatch, which answers 0 when there is no effect, so a failed
 * load leaves an object that can still be queried and destroyed. A caller checks isLoaded, calls
 * prepare, then process, which does nothing until prepare has set running. The flags running and
 * editorOpen record what has to be undone, and the destructor undoes it in reverse before
 * unloading the library.
 */
#include "Vst2Host.h"

#include <aeffectx.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace klangmor::testhost
{
namespace
{
    using PluginMain = AEffect* (*) (audioMasterCallback);

    // What a plain host answers; everything else is "not supported".
    t_fstPtrInt hostCallback (AEffect*, int opcode, int, t_fstPtrInt, void* const ptr, float)
    {
        // The module may call this from inside VSTPluginMain, before effect has been assigned, so
        // the answers depend on the opcode alone.
        switch (opcode)
        {
            // 2400 announces VST 2.4.
            case audioMasterVersion:        return 2400;
            case audioMasterGetVendorString:
                if (ptr != nullptr) std::strcpy (static_cast<char*> (ptr), "Klangmor tests");
                return 1;
            case audioMasterGetProductString:
                if (ptr != nullptr) std::strcpy (static_cast<char*> (ptr), "VST2 test host");
                return 1;
            case audioMasterGetVendorVersion: return 1;
            default:                        return 0;
        }
    }
}

Vst2Plugin::Vst2Plugin (const std::string& path)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not later in the middle
    // of a test. RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
    // afterwards.
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        // dlerror may return null, and a std::string must not be built from a null pointer.
        const char* reason = dlerror();
        failure = "dlopen failed: " + std::string (reason != nullptr ? reason : "unknown");
        return;
    }

    auto main = reinterpret_cast<PluginMain> (dlsym (library, "VSTPluginMain"));

    // library stays open on this and the next failure; the destructor closes it.
    if (main == nullptr)
    {
        failure = "no VSTPluginMain";
        return;
    }

    effect = main (hostCallback);

    // Clearing effect makes isLoaded false and turns the accessors and the destructor's effect
    // calls off together.
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        failure = "VSTPluginMain returned no effect";
        effect = nullptr;
        return;
    }

    dispatch (effOpen);
}

Vst2Plugin::~Vst2Plugin()
{
    if (effect != nullptr)
    {
        // The editor goes first, then processing, then the effect. dlclose has to come last
        // because the dispatcher's code lives in the library.
        closeEditor();
        release();
        dispatch (effClose);
    }

    if (library != nullptr)
        dlclose (library);
}

intptr_t Vst2Plugin::dispatch (int opcode, int index, intptr_t value, void* ptr, float opt) const
{
    return effect != nullptr ? effect->dispatcher (effect, opcode, index, value, ptr, opt) : 0;
}

int Vst2Plugin::numParameters() const  { return effect != nullptr ? effect->numParams : 0; }
int Vst2Plugin::numInputs() const      { return effect != nullptr ? effect->numInputs : 0; }
int Vst2Plugin::numOutputs() const     { return effect != nullptr ? effect->numOutputs : 0; }
int Vst2Plugin::uniqueId() const       { return effect != nullptr ? effect->uniqueID : 0; }
int Vst2Plugin::latencySamples() const { return effect != nullptr ? effect->initialDelay : 0; }
int Vst2Plugin::vendorVersion() const  { return (int) dispatch (effGetVendorVersion); }
int Vst2Plugin::effectVersion() const  { return effect != nullptr ? effect->version : 0; }

bool Vst2Plugin::hasProgramChunks() const
{
    return effect != nullptr && (effect->flags & effFlagsProgramChunks) != 0;
}

std::string Vst2Plugin::effectName() const
{
    // Zero-filled, so a module that writes nothing yields an empty string. The other text getters
    // rely on the same.
    char text[256] {};
    dispatch (effGetEffectName, 0, 0, text);
    return text;
}

std::string Vst2Plugin::vendor() const
{
    char text[256] {};
    dispatch (effGetVendorString, 0, 0, text);
    return text;
}

std::string Vst2Plugin::parameterName (int index) const
{
    char text[256] {};
    dispatch (effGetParamName, index, 0, text);
    return text;
}

std::string Vst2Plugin::parameterDisplay (int index) const
{
    char text[256] {};
    dispatch (effGetParamDisplay, index, 0, text);
    return text;
}

float Vst2Plugin::getParameter (int index) const
{
    return effect != nullptr ? effect->getParameter (effect, index) : 0.0f;
}

void Vst2Plugin::setParameter (int index, float value)
{
    if (effect != nullptr)
        effect->setParameter (effect, index, value);
}

void Vst2Plugin::prepare (double sampleRate, int newBlockSize)
{
    // A second prepare first switches the running effect off, so rate and block size change only
    // while the mains are off. newBlockSize must be positive, since process advances by it.
    release();
    blockSize = newBlockSize;
    // The rate travels in the float argument, the block size in the integer value.
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    dispatch (effMainsChanged, 0, 1);
    dispatch (effStartProcess);
    running = true;
}

void Vst2Plugin::release()
{
    // Makes release harmless before prepare and when called twice, as happens when a test releases
    // and the destructor follows.
    if (! running)
        return;

    dispatch (effStopProcess);
    dispatch (effMainsChanged, 0, 0);
    running = false;
}

void Vst2Plugin::process (std::vector<float>& left, std::vector<float>& right)
{
    if (effect == nullptr || ! running)
        return;

    // Samples of the longer channel beyond the shorter one's length stay untouched.
    const auto total = (int) std::min (left.size(), right.size());
    std::vector<float> inL ((size_t) blockSize), inR ((size_t) blockSize), outL ((size_t) blockSize), outR ((size_t) blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        // The last block may be short: 300 samples at a block size of 128 go through as 128, 128
        // and 44.
        const auto n = std::min (blockSize, total - start);
        std::copy_n (left.begin() + start, n, inL.begin());
        std::copy_n (right.begin() + start, n, inR.begin());

        // Input and output have separate buffers, so the effect never reads samples it has already
        // overwritten, although the caller sees in-place processing.
        float* inputs[] { inL.data(), inR.data() };
        float* outputs[] { outL.data(), outR.data() };
        effect->processReplacing (effect, inputs, outputs, n);

        std::copy_n (outL.begin(), n, left.begin() + start);
        std::copy_n (outR.begin(), n, right.begin() + start);
    }
}

std::vector<uint8_t> Vst2Plugin::getChunk() const
{
    void* data = nullptr;
    // Index 0 asks for the whole bank. The module sets data to memory of its own, which is copied
    // below so the caller owns the result.
    const auto size = dispatch (effGetChunk, 0, 0, &data);

    if (data == nullptr || size <= 0)
        return {};

    const auto* bytes = static_cast<const uint8_t*> (data);
    return { bytes, bytes + size };
}

void Vst2Plugin::setChunk (const std::vector<uint8_t>& chunk)
{
    // The dispatcher takes a plain void pointer, hence the const_cast.
    dispatch (effSetChunk, 0, (intptr_t) chunk.size(), const_cast<uint8_t*> (chunk.data()));
}

bool Vst2Plugin::openEditor (unsigned long parentWindow)
{
    // Also refuses a second open, so one closeEditor always matches one effEditOpen.
    if (effect == nullptr || editorOpen || (effect->flags & effFlagsHasEditor) == 0)
        return false;

    editorOpen = dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (parentWindow)) != 0;
    return editorOpen;
}

void Vst2Plugin::idleEditor()
{
    if (editorOpen)
        dispatch (effEditIdle);
}

bool Vst2Plugin::editorSize (int& width, int& height) const
{
    ERect* rect = nullptr;

    // On failure width and height keep the caller's values.
    if (effect == nullptr || dispatch (effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;

    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

void Vst2Plugin::closeEditor()
{
    if (! editorOpen)
        return;

    dispatch (effEditClose);
    editorOpen = false;
}

} // namespace klangmor::testhost
