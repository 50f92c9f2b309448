#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterMapping.h"

// The drive module: one of 18 types plays on the chain buffer, chosen by "Drive Type" and
// crossfaded by "Drive Enable". The types' objects and their dispatch are the drive bank's.

int KlangmorAudioProcessor::driveLatencyFor (int type)
{
    return drives.latencySamples (type);
}

void KlangmorAudioProcessor::runDrive (int n)
{
    drives.process (choiceParam (ParamIndex::DriveType).getIndex(), chainBuffer, n, &boolParam (ParamIndex::DriveEnable));
}

void KlangmorAudioProcessor::applyDriveParameters()
{
    drives.apply (mapDriveControls (floatParam (ParamIndex::DriveParameter1).getValue(),
                                    floatParam (ParamIndex::DriveParameter2).getValue(),
                                    boolParam (ParamIndex::DriveEnable).getValue()));
}

void KlangmorAudioProcessor::prepareDrives()
{
    drives.prepare (sampleRate, blockSize);
}

void KlangmorAudioProcessor::resetDrives() noexcept
{
    drives.reset();
}
