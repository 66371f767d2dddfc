/*
 * Reads a module file into memory, has libopenmpt parse it and applies the show's gain and channel
 * limit before handing it over. A failure to read or parse gives null and one of the music error
 * codes; success sets kMusicOk.
 */
#include "music/module_file.h"

#include <libopenmpt/libopenmpt_ext.h>

#include <vector>

#include "music/music_error.h"
#include "platform/file_io.h"

namespace {

constexpr int kMixedChannels = 32;

// Channels 0 to 31 keep sounding: of 40 channels, 32 to 39 are muted. Where the interactive
// interface is not available nothing is muted, and loading still succeeds.
void MuteChannelsBeyondMixer(openmpt_module_ext* module) {
    openmpt_module_ext_interface_interactive interactive{};
    if (!openmpt_module_ext_get_interface(module, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                                          sizeof interactive))
        return;
    int channels = openmpt_module_get_num_channels(openmpt_module_ext_get_module(module));
    for (int channel = kMixedChannels; channel < channels; ++channel)
        interactive.set_channel_mute_status(module, channel, 1);
}

}  // namespace

// Destroying the ext handle is enough: the plain module taken from it belongs to it.
void ModuleDeleter::operator()(openmpt_module_ext* module) const { openmpt_module_ext_destroy(module); }

ModulePtr LoadModule(const char* path, int* error) {
    std::vector<uint8_t> bytes;
    switch (ReadWholeFile(path, &bytes)) {
        case ReadFailure::kNone: *error = kMusicOk; break;
        case ReadFailure::kNotFound: *error = kMusicFileNotFound; return nullptr;
        case ReadFailure::kOutOfMemory: *error = kMusicOutOfMemory; return nullptr;
        case ReadFailure::kOther: *error = kMusicLoadFailed; return nullptr;
    }

    // Without dither the output depends on nothing but the module and the
    // position, so an offline render hears exactly what the device played.
    const openmpt_module_initial_ctl ctls[] = {{"dither", "0"}, {nullptr, nullptr}};
    int openmpt_error = OPENMPT_ERROR_OK;
    const char* message = nullptr;
    ModulePtr module(openmpt_module_ext_create_from_memory(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                           nullptr, openmpt_error_func_store, nullptr,
                                                           &openmpt_error, &message, ctls));
    // The result rests on the error code alone, so the message is freed on both paths.
    openmpt_free_string(message);
    if (!module) {
        *error = openmpt_error == OPENMPT_ERROR_OUT_OF_MEMORY ? kMusicOutOfMemory : kMusicUnknownFormat;
        return nullptr;
    }
    // -602 millibel is -6.02 dB, a factor of 10^(-6.02 / 20), about 0.5.
    openmpt_module_set_render_param(openmpt_module_ext_get_module(module.get()),
                                    OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, kMasterGainMillibel);
    MuteChannelsBeyondMixer(module.get());
    return module;
}
