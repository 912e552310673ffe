/*
 * Wraps a libopenmpt module handle behind Module. open parses the bytes into the handle held by
 * Impl and sets it to stop at the song's end, and the other methods query or move the play
 * position and render audio from that handle. Impl's destructor frees the handle, so the handle
 * lives as long as the Module does.
 */
#include "platform/module_decoder.h"

#include <libopenmpt/libopenmpt.h>

#include <cctype>

namespace platform::module {

struct Module::Impl {
    openmpt_module* mod = nullptr;
    ~Impl()
    {
        if (mod != nullptr)
            openmpt_module_destroy(mod);
    }
};

Module::Module(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Module::~Module() = default;

std::unique_ptr<Module> Module::open(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    int error = 0;
    // The silent log and ignoring error callbacks keep the library from printing anything; a null
    // handle is the only failure sign used here.
    impl->mod = openmpt_module_create_from_memory2(data, size, &openmpt_log_func_silent, nullptr,
                                                   &openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
    if (impl->mod == nullptr)
        return nullptr;
    // A song that does not loop ends at its end: no fade-out is added.
    openmpt_module_ctl_set_text(impl->mod, "play.at_end", "stop");
    // A repeat count of 0 plays the song once, and set_looping switches between this and -1 (for
    // ever).
    openmpt_module_set_repeat_count(impl->mod, 0);
    return std::unique_ptr<Module>(new Module(std::move(impl)));
}

std::string Module::kind() const
{
    const char* text = openmpt_module_get_metadata(mImpl->mod, "type");
    std::string result = text != nullptr ? text : "";
    openmpt_free_string(text);
    // Lower-cases byte by byte; the unsigned char cast keeps tolower defined for bytes above 127.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

int Module::order_count() const { return openmpt_module_get_num_orders(mImpl->mod); }

int Module::current_order() const { return openmpt_module_get_current_order(mImpl->mod); }

bool Module::set_order(int order, double& seconds)
{
    if (order < 0 || order >= order_count())
        return false;
    seconds = openmpt_module_set_position_order_row(mImpl->mod, order, 0);
    return true;
}

bool Module::set_seconds(double seconds)
{
    // Written as a negated >= so that a NaN is refused as well as a negative time.
    if (!(seconds >= 0.0))
        return false;
    openmpt_module_set_position_seconds(mImpl->mod, seconds);
    return true;
}

void Module::set_looping(bool looping) { openmpt_module_set_repeat_count(mImpl->mod, looping ? -1 : 0); }

int Module::render(int rate, std::int16_t* out, int frames)
{
    if (frames <= 0 || rate < 8000 || rate > 192000)
        return 0;
    // The library writes two samples per frame, so `out` must have room for 2 * frames values.
    return static_cast<int>(
        openmpt_module_read_interleaved_stereo(mImpl->mod, rate, static_cast<std::size_t>(frames), out));
}

} // namespace platform::module
