// The seeds of the configuration and property file fuzz target are files this code writes today.
// GLOAM_WRITE_SEEDS=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/test_paths.h"
#include "wren/config_file.h"
#include "wren/property_manager.h"

namespace {

using namespace ravel::wren;

// Sets one float, one bool, one int and one string holding quotes, angle brackets and an
// ampersand, so the seed carries each typed form and the escaping that text() writes.
std::string config_seed()
{
    ConfigFile store;
    store.set<float>("app/@dt", 0.032f);
    store.set<bool>("debug/@debug_keys", false);
    store.set<int>("screen/@lx", 800);
    store.set("player/@name", "a \"quoted\" <name> & more");
    return store.text();
}

std::string properties_seed()
{
    WrenPropertyManager m;
    // Finds the named set or creates it on first use, then adds one property owned by this
    // manager.
    const auto put = [&m](const std::string& set_name, const std::string& name, const std::string& value) {
        auto set = m.find_properties(set_name);
        if (!set)
            set = m.add_properties(set_name);
        set->add_property(ravel::properties::Properties::PropertyPtr(new ravel::properties::Property(&m, name, value)));
    };
    put("menu/main", "position", "10; 20");
    put("menu/main/ok", "position", "5; 6");
    put("menu/main/ok", "dimensions", "50; 50");
    put("menu/list/item.1", "color", "255; 0; 0; 128");
    put("menu/list/item.2", "text", "it's <b>");
    return m.text();
}

TEST(FuzzSeeds, ConfigurationAndPropertySeedsAreWhatTheCodeWrites)
{
    const std::string folder = testsupport::source_dir() + "/fuzz/seeds/wren_config_files/";
    const std::pair<const char*, std::string> seeds[] = {{"config.cfg.xml", config_seed()},
                                                         {"properties.xml", properties_seed()}};
    // Each seed is compared with the file in the source tree. When the variable is set to any
    // value at all, the file is first written from the current code, so the comparison passes and
    // the stored seed is refreshed.
    for (const auto& [name, bytes] : seeds) {
        if (std::getenv("GLOAM_WRITE_SEEDS"))
            testsupport::write_file(folder + name, bytes);
        EXPECT_EQ(testsupport::read_file(folder + name), bytes) << name;
    }
}

} // namespace
