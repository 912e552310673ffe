// fuzz-link: gloam_core
// Reads arbitrary bytes as the profiles file and as the results file. A damaged file must
// keep what was read before the damage, be set aside, and never crash; whatever loaded must
// save again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/results.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / "gloam-fuzz-profiles";
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}

void write_input(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ravel::gloam::core;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ec))
        std::filesystem::remove(entry.path(), ec);

    const std::string profiles_path = (folder() / "profiles.dat").string();
    write_input(profiles_path, data, size);
    {
        Profiles store;
        store.load(profiles_path);
        for (unsigned i = 0; i < store.count(); ++i) {
            auto player = store.at(i)->get_property<CampaignPlayer>();
            if (player && !player->stored_id().empty() && !CampaignPlayer::is_valid_id(player->stored_id()))
                __builtin_trap();
        }
        const std::size_t count = store.count();
        bool saved = true;
        try {
            store.save();
        } catch (const std::exception&) {
            saved = false;
        }
        store.load(profiles_path);
        if (saved && (store.was_damaged() || store.count() != count))
            __builtin_trap(); // what was saved must read back whole
    }

    const std::string results_path = (folder() / "results.bin").string();
    write_input(results_path, data, size);
    ResultsManager results(results_path, 10);
    results.get("A7CCE641-3829-4cbb-B7FA-0FEA98260907", 10);
    results.save();
    return 0;
}
