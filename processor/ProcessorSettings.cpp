/*
 * Copies settings between the processor's fields and the records that torvo's functions read from
 * and write to globalSettings.
 */
#include "processor/KlangmorAudioProcessor.h"

// The processor's side of the settings files: read once at construction, written after every
// change the options make. Message thread.

void KlangmorAudioProcessor::loadGlobalSettings()
{
    // The shared record is only read here; saveGlobalSettings writes the product record alone.
    const auto shared = torvo::readSharedSettings (globalSettings);
    swapMouseButtons = shared.swapMouseButtons;
    accelerateGUI = shared.accelerateGUI;

    const auto product = torvo::readProductSettings (globalSettings);
    windowScale = product.windowScale;
    brightness = product.brightness;
    contrast = product.contrast;
    useMixControl.store (product.useMixControl);
    loadIRInAudioThread.store (product.loadIRInAudioThread);
    pitchUnit.store (product.pitchUnit);
}

bool KlangmorAudioProcessor::saveGlobalSettings()
{
    // A product setting loaded above must be copied here too, or the save writes what a fresh
    // record holds instead of the user's value.
    torvo::ProductSettingsRecord record;
    record.windowScale = windowScale;
    record.brightness = brightness;
    record.contrast = contrast;
    record.useMixControl = useMixControl.load();
    record.loadIRInAudioThread = loadIRInAudioThread.load();
    record.pitchUnit = pitchUnit.load();
    return torvo::writeProductSettings (globalSettings, record);
}
