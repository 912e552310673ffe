// Every save path of the program against a full disc, a failing flush and a kill at any step:
// the old file stays whole and the failure is reported, and a kill leaves the old or the new
// content whole. (The level marking, whose fixture lives with the logic tests, is driven the
// same way in tests/logic/level_desc_test.cpp.)
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/properties.h"
#include "base/save_file.h"
#include "base/settings_file.h"
#include "core/mask_data.h"
#include "core/objs_data_reader.h"
#include "core/profiles.h"
#include "core/results.h"
#include "support/level_fixture.h"
#include "platform/settings_store.h"
#include "support/save_faults.h"
#include "support/temp_dir.h"
#include "wren/config_file.h"

namespace {

using namespace ravel::gloam::core;
using testsupport::SavePath;

// Each save path in a folder of its own, holding `generation` items of content.
struct SavePaths {
    // A kill test forks hundreds of times and flushes after each save: the memory file system
    // keeps it quick (the kernel's side of a kill is the same there).
    testsupport::TempDir dir{testsupport::TempDir::memory_base()};
    level_test::ConfigScope config;
    level_test::MemoryPictures pictures;

    std::string file(const std::string& folder, const std::string& name) const { return dir.file(folder + "/" + name); }

    SavePath profiles()
    {
        const std::string path = file("profiles", "profiles.dat");
        return {"profiles", path,
                [path](int g) {
                    Profiles store;
                    store.load(path);
                    while (!store.empty())
                        store.remove(0);
                    for (int i = 0; i < g; ++i)
                        store.add(boost::make_shared<Profile>("player " + std::to_string(i)));
                    bool ok = true;
                    try {
                        store.save();
                    } catch (const std::exception&) {
                        ok = false;
                    }
                    store.load(""); // nothing more to save at its end
                    return ok;
                },
                [path] {
                    Profiles store;
                    store.load(path);
                    const int found = store.was_damaged() ? -1 : static_cast<int>(store.count());
                    store.load("");
                    return found == 0 ? -1 : found;
                }};
    }

    SavePath results()
    {
        const std::string path = file("results", "results.bin");
        return {"results", path,
                [path](int g) {
                    // The file holds g - 1 entries; adding one writes g.
                    ResultsManager m(path, 1000);
                    m.add("key", ResultEntry("p" + std::to_string(g), boost::make_shared<PlayResult>(g)));
                    return m.last_save_ok();
                },
                [path] {
                    ResultsManager m(path, 1000);
                    const int found = static_cast<int>(m.get("key", 1000).size());
                    return m.was_damaged() || found == 0 ? -1 : found;
                }};
    }

    SavePath properties()
    {
        const std::string path = file("properties", "settings.properties");
        return {"properties", path,
                [path](int g) {
                    ravel::properties::PropertyManager m;
                    auto set = m.add_properties("set");
                    for (int i = 0; i < g; ++i)
                        set->add_property(boost::make_shared<ravel::properties::Property>(
                            &m, "name" + std::to_string(i), "value " + std::to_string(i)));
                    return m.save(path);
                },
                [path] {
                    ravel::properties::PropertyManager m;
                    if (!m.load(path) || !m.find_properties("set"))
                        return -1;
                    return static_cast<int>(m.find_properties("set")->property_list().size());
                }};
    }

    SavePath settings()
    {
        const std::string path = file("settings", "settings.txt");
        return {"settings", path,
                [path](int g) {
                    platform::settings::Store store(path);
                    ravel::GuardedLoad loaded;
                    for (int i = 0; i < g; ++i)
                        store.set("Section", "Name" + std::to_string(i), {1, "value " + std::to_string(i)});
                    return ravel::save_settings_store(store, loaded);
                },
                [path] {
                    platform::settings::Store store(path);
                    const ravel::GuardedLoad loaded = ravel::load_settings_store(store);
                    const bool whole = loaded.outcome == ravel::GuardedLoad::Outcome::loaded || loaded.restored();
                    if (!whole || store.sections().empty())
                        return -1;
                    return static_cast<int>(store.sections().at("Section").size());
                }};
    }

    SavePath masks()
    {
        const std::string path = file("masks", "mask_data.dat");
        auto* source = &pictures;
        return {"masks", path,
                [path, source](int g) {
                    ObjsDataReader reader(source);
                    reader.set_masks_file(path);
                    for (int i = 0; i < g; ++i) {
                        auto mask =
                            boost::make_shared<MaskData>("mask" + std::to_string(i), level_test::Vector2f(1.0f, 1.0f),
                                                         "src.png", level_test::Vector2f(0.0f, 0.0f));
                        mask->attach(&reader);
                        mask->expand();
                        mask->cells[0] = static_cast<std::uint8_t>(i + 1);
                        reader.add_mask(mask);
                    }
                    try {
                        reader.save_masks();
                    } catch (const std::exception&) {
                        return false;
                    }
                    return true;
                },
                [path, source] {
                    ObjsDataReader reader(source);
                    reader.set_masks_file(path);
                    try {
                        reader.load_masks();
                    } catch (const std::exception&) {
                        return -1;
                    }
                    return reader.masks().empty() ? -1 : static_cast<int>(reader.masks().size());
                }};
    }

    SavePath configuration()
    {
        const std::string path = file("config", "config_user.cfg.xml");
        return {"configuration file", path,
                [path](int g) {
                    ravel::wren::ConfigFile store;
                    for (int i = 0; i < g; ++i)
                        store.set<std::string>("game/@v" + std::to_string(i), "value " + std::to_string(i));
                    return store.save(path);
                },
                [path] {
                    ravel::wren::ConfigFile store;
                    if (!store.load(path) || store.damaged() || !store.elements().count("game"))
                        return -1;
                    return static_cast<int>(store.elements().at("game").size());
                }};
    }

    // Any other file the program writes whole (the sound cache, the font descriptors) goes
    // through the same helper.
    SavePath plain_file()
    {
        const std::string path = file("plain", "cache.bin");
        return {"file written whole", path,
                [path](int g) {
                    std::string text;
                    for (int i = 0; i < g; ++i)
                        text += "line " + std::to_string(i) + " of the configuration\n";
                    return ravel::save_file(path, text + "end\n");
                },
                [path] {
                    const std::string text = testsupport::read_file(path);
                    if (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0)
                        return -1;
                    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
                }};
    }
};

TEST(SaveFaults, AFullDiscOrAFailedFlushKeepsTheOldFileAndIsReported)
{
    SavePaths paths;
    for (const SavePath& path : {paths.profiles(), paths.results(), paths.properties(), paths.settings(), paths.masks(),
                                 paths.configuration(), paths.plain_file()})
        testsupport::expect_faults_keep_the_old_file(path);
}

TEST(SaveFaults, AKillAtAnyStepLeavesTheOldOrTheNewFileWhole)
{
    // With the level marking's fifty (with the logic tests), two hundred kill points in all; the
    // profiles and results have a kill test of their own.
    SavePaths paths;
    unsigned seed = 20261214;
    for (const SavePath& path : {paths.masks(), paths.properties(), paths.settings()})
        testsupport::expect_kills_leave_old_or_new(path, 50, seed++);
}

} // namespace
