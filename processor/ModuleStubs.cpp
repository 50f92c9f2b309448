#include "processor/KlangmorAudioProcessor.h"

// Modules whose DSP is wired in step by step; until then they pass their signal on.
