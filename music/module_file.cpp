#include "music/module_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "music/music_error.h"

namespace {

// Half of full scale, as a master volume of 128 out of 256.
constexpr int kMasterGainMillibel = -602;
constexpr int kMixedChannels = 32;

int ReadWholeFile(const char* path, std::vector<char>* bytes) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kMusicFileNotFound : kMusicLoadFailed;
    int result = kMusicOk;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = kMusicLoadFailed;
    } else {
        try {
            bytes->resize(static_cast<size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            result = kMusicOutOfMemory;
        }
        size_t done = 0;
        while (result == kMusicOk && done < bytes->size()) {
            ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) result = kMusicLoadFailed;
            else done += static_cast<size_t>(got);
        }
    }
    close(fd);
    return result;
}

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

ModulePtr LoadModule(const char* path, int* error) {
    std::vector<char> bytes;
    *error = ReadWholeFile(path, &bytes);
    if (*error != kMusicOk) return nullptr;

    // Without dither the output depends on nothing but the module and the
    // position, so an offline render hears exactly what the device played.
    const openmpt_module_initial_ctl ctls[] = {{"dither", "0"}, {nullptr, nullptr}};
    int openmpt_error = OPENMPT_ERROR_OK;
    const char* message = nullptr;
    ModulePtr module(openmpt_module_ext_create_from_memory(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                           nullptr, openmpt_error_func_store, nullptr,
                                                           &openmpt_error, &message, ctls));
    openmpt_free_string(message);
    if (!module) {
        *error = openmpt_error == OPENMPT_ERROR_OUT_OF_MEMORY ? kMusicOutOfMemory : kMusicUnknownFormat;
        return nullptr;
    }
    openmpt_module_set_render_param(openmpt_module_ext_get_module(module.get()),
                                    OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, kMasterGainMillibel);
    MuteChannelsBeyondMixer(module.get());
    return module;
}
