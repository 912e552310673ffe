// savecheck: prints what a player's saves hold, for checking that a killed game lost nothing.
//
//   savecheck PROFILES RESULTS SETTINGS
//
// PROFILES is the players' file (saves/profiles.dat), RESULTS the results file (saves/results.bin),
// SETTINGS the user configuration (config/config_user.cfg.xml). Each is read from a copy in a
// temporary folder, as the game reads it at start-up (a damaged file gives way to its last good
// copy, "<file>.bak", which is copied along, and the checksums of both, "<file>.sum" and
// "<file>.bak.sum"), so the saves themselves are never touched. The
// output lists the players with the size of their saved progress, the best results and every
// setting, one line each, followed by a line per file telling whether it read whole, was restored
// from its copy (in place of a damaged or a missing file), was damaged or missing. Exit code 0.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "base/io_stream.h"
#include "core/campaign_player.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "wren/config_file.h"

#include <sstream>

namespace {

namespace fs = std::filesystem;

// The file and its last good copy, each with its checksum, under the temporary folder; the copy's
// path. Each checksum is copied after its file: a save writes the checksum first, so the one copied
// later accepts the file copied before it (unless two saves came in between).
std::string copy_in(const std::string& file, const fs::path& folder, const std::string& name)
{
    const fs::path target = folder / name;
    std::error_code ec;
    for (const char* suffix : {"", ".bak"}) {
        fs::copy_file(file + suffix, target.string() + suffix, ec);
        fs::copy_file(file + suffix + ".sum", target.string() + suffix + ".sum", ec);
    }
    return target.string();
}

const char* state(const ravel::GuardedLoad& load)
{
    switch (load.outcome) {
    case ravel::GuardedLoad::Outcome::missing: return "missing";
    case ravel::GuardedLoad::Outcome::loaded: return "whole";
    case ravel::GuardedLoad::Outcome::restored: return "restored";
    case ravel::GuardedLoad::Outcome::restored_missing: return "restored (the file was missing)";
    case ravel::GuardedLoad::Outcome::damaged: break;
    }
    return "damaged";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: savecheck PROFILES RESULTS SETTINGS\n");
        return 2;
    }
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / ("savecheck-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder);
    {
        using namespace ravel::gloam::core;
        const std::string profiles_file = copy_in(argv[1], folder, "profiles.dat");
        Profiles profiles;
        profiles.load(profiles_file);
        for (unsigned i = 0; i < profiles.count(); ++i) {
            const auto profile = profiles.at(i);
            std::size_t progress = 0;
            if (const auto player = profile->get_property<CampaignPlayer>()) {
                std::stringbuf bytes;
                ravel::io::OStream os(&bytes);
                player->save(os);
                progress = bytes.str().size();
            }
            std::printf("player %s: progress %zu bytes\n", profile->name().c_str(), progress);
        }
        std::printf("file players: %s\n", state(profiles.last_load()));

        const std::string results_file = copy_in(argv[2], folder, "results.bin");
        ResultsManager results(results_file, 10);
        for (const ResultEntry& entry : results.get(best_results_key, 10))
            std::printf("best result %s\n", entry.name.c_str());
        std::printf("file results: %s\n", state(results.last_load()));

        const std::string settings_file = copy_in(argv[3], folder, "settings.xml");
        ravel::wren::ConfigFile settings;
        settings.load(settings_file);
        for (const auto& [element, attributes] : settings.elements())
            for (const auto& [name, value] : attributes)
                std::printf("setting %s/@%s=%s\n", element.c_str(), name.c_str(), value.text().c_str());
        std::printf("file settings: %s\n", state(settings.last_load()));
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
