// Every saved file of a player (the players, the best results, the statistics, the settings)
// against the same table of harms done between two starts: a start reads the file as the game
// does and a quit saves it again. A missing or damaged file with a good last copy comes back
// whole, the player is told of every loss, and the good copy is never replaced by what was read
// from nothing.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <string>

#include "base/last_good_copy.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "gui/app/damaged_file_notice.h"
#include "gui/app/stats_file.h"
#include "support/files.h"
#include "support/session_folder.h"
#include "support/stats_fixture.h"
#include "wren/config_file.h"
#include "wren/config_startup.h"

namespace {

// What one start and quit gave: how the load went and what was read, in a few words.
struct SavedFileStart {
    ravel::GuardedLoad load;
    std::string content;
};

// One kind of saved file: where it lies under the folder, how a good one is made, and a start
// and a quit of the game with it.
struct SavedFileKind {
    const char* name;
    const char* file;
    std::function<void(const std::string& path)> make_good;
    std::function<SavedFileStart(const std::string& path)> start;
    bool text_form = false; // the settings' XML, which still parses with blanks added
};

// A file grown past any real one's size: the text form with blanks before its last line, so that
// only its size is wrong; a binary form as junk (blanks inside would read as numbers).
std::string oversized_form(const SavedFileKind& kind, const std::string& good)
{
    const std::size_t size = ravel::wren::ConfigFile::max_file_bytes;
    if (!kind.text_form)
        return std::string(size + 1, '\xff');
    return good.substr(0, good.size() - 9) + std::string(size, ' ') + good.substr(good.size() - 9);
}

std::vector<SavedFileKind> saved_file_kinds(testsupport::SessionFolder& env)
{
    return {
        {"players", "saves/profiles.dat",
         [](const std::string& path) {
             ravel::gloam::core::Profiles profiles;
             profiles.load(path);
             for (const char* name : {"Anna", "Bert"})
                 profiles.add(boost::make_shared<ravel::gloam::core::Profile>(name));
             profiles.save();
         },
         [](const std::string& path) {
             ravel::gloam::core::Profiles profiles;
             profiles.load(path);
             std::string names;
             for (unsigned i = 0; i < profiles.count(); ++i)
                 names += profiles.at(i)->name() + ";";
             try {
                 profiles.save();
             } catch (const std::exception&) {
             }
             return SavedFileStart{profiles.last_load(), names};
         }},
        {"best results", "saves/results.bin",
         [](const std::string& path) {
             ravel::gloam::core::ResultsManager results(path, 10);
             results.add("level", ravel::gloam::core::ResultEntry(
                                      "Anna", boost::make_shared<ravel::gloam::core::PlayResult>(61)));
         },
         [](const std::string& path) {
             ravel::gloam::core::ResultsManager results(path, 10);
             std::string names;
             for (const ravel::gloam::core::ResultEntry& entry : results.get("level", 10))
                 names += entry.name + ";";
             results.save();
             return SavedFileStart{results.last_load(), names};
         }},
        {"statistics", "saves/stats.dat",
         [](const std::string& path) {
             testsupport::write_file(path, testsupport::stats_file_with_one_level(ravel::gloam::StatsFile::version));
             ravel::gloam::core::Profiles profiles;
             ravel::gloam::core::SingleSession session(profiles);
             ravel::gloam::StatsFile file(path);
             file.load(session);
             file.save(session);
         },
         [](const std::string& path) {
             ravel::gloam::core::Profiles profiles;
             ravel::gloam::core::SingleSession session(profiles);
             ravel::gloam::StatsFile file(path);
             file.load(session);
             std::string levels;
             for (const auto& [level, state] : session.stats())
                 levels += level + ";";
             file.save(session);
             return SavedFileStart{file.last_load(), levels};
         }},
        {"settings", "config/config_user.cfg.xml",
         [](const std::string& path) {
             ravel::wren::ConfigFile store;
             store.set_keep_copy(true);
             store.set_text("profiles/@last_logged", "Anna");
             store.save(path);
         },
         [&env](const std::string& path) {
             ravel::wren::ConfigFile store;
             ravel::wren::start_user_config(store, path, env.dir.file("installed/config_user.cfg.xml"));
             return SavedFileStart{store.last_load(), store.get<std::string>("profiles/@last_logged", "")};
         },
         true},
    };
}

enum class SavedFileHarm { none, missing, damaged, folder, oversized };

TEST(SavedFiles, EachHarmToAFileOrItsCopyIsMendedFromTheOtherOrTold)
{
    struct Case {
        const char* name;
        SavedFileHarm file;
        SavedFileHarm copy;
        bool restored;   // what was read is the good content
        bool told;       // the player hears of it
        bool copy_kept;  // the good copy is still there, byte for byte, after the quit
        bool copy_aside; // the damaged copy's bytes lie aside, out of the way of the quit's save
    };
    const Case cases[] = {
        {"a missing file with a good copy", SavedFileHarm::missing, SavedFileHarm::none, true, true, true, false},
        {"a damaged file with a good copy", SavedFileHarm::damaged, SavedFileHarm::none, true, true, true, false},
        {"a folder in the file's place with a good copy", SavedFileHarm::folder, SavedFileHarm::none, true, true, true,
         false},
        {"an oversized file with a good copy", SavedFileHarm::oversized, SavedFileHarm::none, true, true, true, false},
        {"a damaged file and a damaged copy", SavedFileHarm::damaged, SavedFileHarm::damaged, false, true, false,
         false},
        {"a missing file and a damaged copy", SavedFileHarm::missing, SavedFileHarm::damaged, false, true, false, true},
        {"neither file nor copy", SavedFileHarm::missing, SavedFileHarm::missing, false, false, false, false},
    };
    testsupport::SessionFolder env;
    for (const SavedFileKind& kind : saved_file_kinds(env)) {
        const std::string path = env.dir.file(kind.file);
        const std::string copy = ravel::last_good_copy_path(path);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        const std::string nothing = kind.start(path).content;
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        kind.make_good(path);
        const std::string good = testsupport::read_file(path);
        const std::string good_content = kind.start(path).content;
        ASSERT_EQ(testsupport::read_file(copy), good) << kind.name;
        ASSERT_NE(good_content, nothing) << kind.name;
        const std::string half = good.substr(0, good.size() / 2);
        const std::string oversized = oversized_form(kind, good);
        auto harm = [&](const std::string& place, SavedFileHarm how) {
            std::filesystem::remove_all(place);
            switch (how) {
            case SavedFileHarm::none: testsupport::write_file(place, good); break;
            case SavedFileHarm::missing: break;
            case SavedFileHarm::damaged: testsupport::write_file(place, half); break;
            case SavedFileHarm::folder: std::filesystem::create_directories(place + "/inside"); break;
            case SavedFileHarm::oversized: testsupport::write_file(place, oversized); break;
            }
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            std::filesystem::remove_all(std::filesystem::path(path).parent_path());
            harm(path, c.file);
            harm(copy, c.copy);
            const SavedFileStart started = kind.start(path);
            EXPECT_EQ(started.load.restored(), c.restored);
            if (c.restored)
                EXPECT_EQ(started.content, good_content);
            const std::string notice =
                ravel::gloam::saved_file_notice(started.load, {"damaged", "missing"}, "restored");
            EXPECT_EQ(!notice.empty(), c.told) << notice;
            if (c.told)
                EXPECT_EQ(notice.find("restored") != std::string::npos, c.restored) << notice;
            if (c.copy_kept)
                EXPECT_EQ(testsupport::read_file(copy), good);
            if (c.copy_aside)
                EXPECT_EQ(testsupport::read_file(copy + ".damaged"), half);
            // Whatever was harmed, the next start reads whole.
            EXPECT_EQ(kind.start(path).load.outcome, ravel::GuardedLoad::Outcome::loaded);
        }
    }
}

} // namespace
