// fuzz-link: gloam_gui
// Reads arbitrary bytes as the statistics file: the version byte, then the session's statistics
// reader. A file that does not read whole must be set aside with the statistics as they were
// before; whatever loaded must save and read back the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/profiles.h"
#include "core/session.h"
#include "core/session_env.h"
#include "fuzz_input_file.h"
#include "gui/app/stats_file.h"
#include "logic/config.h"

namespace {

// A session over a one-level campaign in a scratch folder, made once.
ravel::gloam::core::Session& session()
{
    static std::unique_ptr<ravel::gloam::core::Profiles> profiles;
    static std::unique_ptr<ravel::gloam::core::SingleSession> made;
    if (!made) {
        const std::string folder = FuzzInputFolder("stats");
        const std::string campaign = "<campaign><chapter0><group0><level0/></group0></chapter0></campaign>";
        WriteFuzzInputIn(folder, "campaign.xml", campaign.data(), campaign.size());
        ravel::gloam::logic::config::set_source([folder](const std::string& key) -> std::optional<std::string> {
            if (key == "levels/@dir")
                return folder;
            return std::nullopt;
        });
        ravel::gloam::core::set_app_data_path(folder + "/");
        profiles = std::make_unique<ravel::gloam::core::Profiles>();
        made = std::make_unique<ravel::gloam::core::SingleSession>(*profiles);
    }
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ravel::gloam::core::Session& s = session();
    const std::string folder = FuzzInputFolder("stats");
    std::error_code ec;
    std::filesystem::remove_all(folder + "/saves", ec);
    std::filesystem::create_directories(folder + "/saves", ec);
    const std::string path = WriteFuzzInputIn(folder + "/saves", "stats.dat", data, size);

    const auto before = s.stats();
    ravel::gloam::StatsFile file(path);
    const auto outcome = file.load(s);
    if (outcome == ravel::gloam::StatsFile::Outcome::damaged) {
        if (std::filesystem::exists(path) != file.damaged_path().empty())
            __builtin_trap(); // set aside, or left where it was only when that failed
        if (s.stats().size() != before.size())
            __builtin_trap(); // a damaged file changes nothing
        return 0;
    }
    const auto count = s.stats().size();
    if (!file.save(s))
        return 0;
    if (file.load(s) != ravel::gloam::StatsFile::Outcome::loaded || s.stats().size() != count)
        __builtin_trap(); // what was saved must read back whole
    return 0;
}
