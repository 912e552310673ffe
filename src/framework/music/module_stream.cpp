/*
 * Wraps a decoded module as a mixer stream, rendered at the output rate whenever the mixer reads.
 * MoveToOrder and seek share mOrderFrame: the seek to the frame MoveToOrder returned is taken as
 * already done, once, instead of repositioning by time.
 */
#include "framework/music/module_stream.h"

#include <cmath>

#include "platform/module_decoder.h"

namespace Wren {

std::unique_ptr<ModuleStream> ModuleStream::Open(const std::string& fileBytes)
{
    std::unique_ptr<platform::module::Module> module = platform::module::Module::open(fileBytes.data(), fileBytes.size());
    if (!module)
        return nullptr;
    return std::unique_ptr<ModuleStream>(new ModuleStream(std::move(module)));
}

ModuleStream::ModuleStream(std::unique_ptr<platform::module::Module> module) : mModule(std::move(module)) {}

ModuleStream::~ModuleStream() = default;

platform::audio::PcmFormat ModuleStream::format() const
{
    platform::audio::PcmFormat f;
    f.channels = platform::audio::kOutputChannels;
    f.rate = platform::audio::kOutputRate;
    f.bits = 16;
    return f;
}

int ModuleStream::read(std::int16_t* out, int frames) { return mModule->render(platform::audio::kOutputRate, out, frames); }

bool ModuleStream::seek(std::int64_t frame)
{
    if (frame == mOrderFrame) {
        mOrderFrame = -1;
        return true; // MoveToOrder is already there: a seek by time could land on the row before
    }
    // Any other seek drops the pending order frame and moves by time.
    mOrderFrame = -1;
    return mModule->set_seconds(static_cast<double>(frame) / platform::audio::kOutputRate);
}

void ModuleStream::SetLooping(bool looping) { mModule->set_looping(looping); }

std::int64_t ModuleStream::MoveToOrder(int order)
{
    double seconds = 0.0;
    if (!mModule->set_order(order, seconds))
        return -1;
    // Example: an order beginning at 2.5 seconds gives 110250 at 44100 Hz. A NaN, infinite or
    // non-positive time counts as frame 0.
    mOrderFrame = std::isfinite(seconds) && seconds > 0.0
                      ? static_cast<std::int64_t>(std::llround(seconds * platform::audio::kOutputRate))
                      : 0;
    return mOrderFrame;
}

int ModuleStream::CurrentOrder() const { return mModule->current_order(); }

int ModuleStream::OrderCount() const { return mModule->order_count(); }

} // namespace Wren
