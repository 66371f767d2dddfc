#include "music/audio_output.h"

// Where no sound server is spoken to directly, SDL's device is the output.
std::unique_ptr<AudioOutput> OpenServerOutput(AudioOutput::Fill, void*) { return nullptr; }
