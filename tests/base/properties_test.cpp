// Property sets, the properties file and property holders.
#include "base/io_file_stream.h"
#include "base/properties.h"

#include "platform/durable_write.h"
#include "support/files.h"
#include "support/little_endian.h"
#include "support/fuzz_seeds.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ravel::properties;

namespace {

using testsupport::read_file;

using testsupport::u32le;
// Builds a string field as the file stores it, a u32le length followed by the bytes; str("ab")
// gives the four length bytes for 2, then "ab".
std::string str(const std::string& s) { return u32le(static_cast<std::uint32_t>(s.size())) + s; }

// Keeps every value handed to update, in order, so a test can see both the first call made when
// the updater is attached and which later changes reach it.
class Recorder : public PropertyValueUpdaterBase {
public:
    void update(const std::string& value) override { seen.push_back(value); }
    std::vector<std::string> seen;
};

// Turns each manager callback into one text event, so a single vector shows the order of set
// creation, property changes and holder arrival and departure.
class Listener : public PropertyManagerListener {
public:
    void on_set_added(Properties& s) override { events.push_back("set " + s.name()); }
    void on_property_changed(Property& p) override { events.push_back("changed " + p.name() + "=" + p.value()); }
    void on_holder_added(PropertyHolder& h) override { events.push_back("holder+ " + h.name()); }
    void on_holder_removed(PropertyHolder& h) override { events.push_back("holder- " + h.name()); }
    std::vector<std::string> events;
};

} // namespace

TEST(PropertiesFile, SavesSetsByNameAndPropertiesInAddingOrder)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("sub/props.dat");
    {
        PropertyManager m;
        auto b = m.add_properties("b");
        b->add_property(boost::make_shared<Property>(&m, "z", "1"));
        b->add_property(boost::make_shared<Property>(&m, "a", "2"));
        m.add_properties("a");
        ASSERT_TRUE(m.save(path));
    }
    // The byte layout is the stream header text, u32le(2), u32le(0), then a set count of 2. Set
    // "a" comes before "b" even though "b" was added first, so sets are written sorted by name.
    // Inside "b", "z" comes before "a", so properties keep their adding order. Each set is its
    // name, a property count, then name and value pairs.
    const std::string expected = std::string("ravel::io::Stream") + u32le(2) + u32le(0) + u32le(2) + str("a") +
                                 u32le(0) + str("b") + u32le(2) + str("z") + str("1") + str("a") + str("2");
    EXPECT_EQ(read_file(path), expected);
    // The save must not leave its temporary file behind once it succeeds.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    testsupport::keep_fuzz_seed("properties_file", "two_sets.dat", read_file(path));

    PropertyManager m;
    ASSERT_TRUE(m.load(path));
    // A fresh load counts as unmodified and remembers the path, which save_if_modified uses later.
    EXPECT_FALSE(m.modified());
    EXPECT_EQ(m.file_name(), path);
    ASSERT_TRUE(m.find_properties("a"));
    EXPECT_TRUE(m.find_properties("a")->property_list().empty());
    auto b = m.find_properties("b");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->property_list().size(), 2u);
    EXPECT_EQ(b->property_list().front()->name(), "z");
    EXPECT_EQ(b->find_property("a")->value(), "2");
}

TEST(PropertiesFile, ADamagedFileIsSetAsideBeforeASaveCanOverwriteIt)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("props.dat");
    {
        PropertyManager m;
        auto s = m.add_properties("set");
        s->add_property(boost::make_shared<Property>(&m, "key", "a long enough value"));
        ASSERT_TRUE(m.save(path));
    }
    const std::string whole = read_file(path);
    // The first case cuts the file 5 bytes short, inside the value text. The second gives a set
    // count far larger than the data, which the load must reject.
    const std::vector<std::string> damaged = {
        whole.substr(0, whole.size() - 5),                                          // cut in the middle of a value
        std::string("ravel::io::Stream") + u32le(2) + u32le(0) + u32le(0x7FFFFFFF), // absurd set count
    };
    // Each damaged file is set aside under the next free name, so the second case lands in
    // ".damaged1" rather than overwriting ".damaged".
    const std::string aside[] = {path + ".damaged", path + ".damaged1"};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        {
            std::ofstream(path, std::ios::binary) << damaged[i];
        }
        PropertyManager m;
        EXPECT_FALSE(m.load(path));
        EXPECT_TRUE(m.sets().empty());
        // The file it could not read is kept whole under its own name, never replaced.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(read_file(aside[i]), damaged[i]);
        m.add_properties("new");
        // save_if_modified writes to the remembered path after the failed load, because
        // add_properties marked the manager modified. The set-aside copy must stay untouched after
        // both saves.
        ASSERT_TRUE(m.save_if_modified() && m.save(path));
        EXPECT_EQ(read_file(aside[i]), damaged[i]);
    }
    // A missing file is no damage: nothing is set aside.
    PropertyManager m;
    // A load that finds no file fails but creates no ".damaged" copy.
    EXPECT_FALSE(m.load(dir.file("missing.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.dat.damaged")));
}

TEST(PropertiesFile, FailedSaveKeepsThePreviousFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("props.dat");
    {
        PropertyManager m;
        m.add_properties("one");
        ASSERT_TRUE(m.save(path));
    }
    const std::string before = read_file(path);
    PropertyManager m;
    ASSERT_TRUE(m.load(path));
    // The disc is full.
    platform::fs::faults::arm({.write_budget = 0});
    m.add_properties("two");
    EXPECT_FALSE(m.save(path));
    EXPECT_FALSE(m.save_if_modified());
    // Since the failed save leaves the modified flag set, the save_if_modified call after disarm
    // still writes the change.
    EXPECT_TRUE(m.modified()); // still to be saved
    EXPECT_EQ(read_file(path), before);
    platform::fs::faults::disarm();
    EXPECT_TRUE(m.save_if_modified());
    EXPECT_NE(read_file(path), before);
}

TEST(PropertiesFile, ModifiedFlagAndSaveIfModified)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("props.dat");
    PropertyManager m;
    // A load of a missing file still records the path, which lets save_if_modified work here
    // without a name.
    m.load(path); // missing: remembered name, no sets
    EXPECT_FALSE(m.modified());
    auto s = m.add_properties("s");
    EXPECT_TRUE(m.modified());
    auto p = boost::make_shared<Property>(&m, "k", "v");
    s->add_property(p);
    EXPECT_TRUE(m.save_if_modified());
    EXPECT_FALSE(m.modified());
    // Setting the value the property already holds leaves the flag clear; only a real change marks
    // the manager modified.
    p->set_value("v");
    EXPECT_FALSE(m.modified());
    p->set_value("w");
    EXPECT_TRUE(m.modified());
    s->remove_property("k");
    EXPECT_EQ(s->find_property("k"), nullptr);
    // Removing a property also detaches it from its set.
    EXPECT_EQ(p->owner(), nullptr);
}

TEST(PropertyHolders, SharedSetsDefaultsAndUpdaters)
{
    PropertyManager m;
    Listener listener;
    m.add_listener(&listener);
    auto rec = boost::make_shared<Recorder>();
    {
        PropertyHolder first(&m, "screen");
        PropertyHolder second(&m, "screen");
        // Both holders bind to the same "screen" set. The first get_value creates "x" with its
        // default, so the second holder's default of "20" is ignored.
        EXPECT_EQ(first.get_value("x", "10"), "10");
        EXPECT_EQ(second.get_value("x", "20"), "10");
        // A plain find_property of a missing name does not create it; "y" is created by the next
        // get_value with "5".
        m.find_properties("screen")->find_property("y");
        first.get_value("y", "5");
        // Attaching the updater calls it once right away with the current value "5", not with this
        // holder's default.
        EXPECT_EQ(second.get_value("y", "7", rec), "5");
        EXPECT_EQ(rec->seen, std::vector<std::string>{"5"});

        m.find_properties("screen")->find_property("y")->set_value("6");
        // The second identical set reaches neither the updater nor the listener, which is why only
        // one "changed y=6" event appears.
        m.find_properties("screen")->find_property("y")->set_value("6");
        EXPECT_EQ(rec->seen, (std::vector<std::string>{"5", "6"}));

        EXPECT_FLOAT_EQ(first.get_float("f", 0.5f), 0.5f);
        // get_float stores its default as text, so the same property then reads back as "0.5".
        EXPECT_EQ(first.get_value("f", "?"), "0.5");
        EXPECT_EQ(first.name(), "screen");
    }
    // The holders are gone: their updaters no longer run.
    m.find_properties("screen")->find_property("y")->set_value("8");
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(m.find_properties("screen")->updater_count("y"), 0u);
    // One "set screen" event serves both holders. Values created through holder defaults raise no
    // "changed" event. Changes after the holders are gone are still reported.
    const std::vector<std::string> expected = {"set screen",     "holder+ screen", "holder+ screen", "changed y=6",
                                               "holder- screen", "holder- screen", "changed y=8"};
    EXPECT_EQ(listener.events, expected);
}

TEST(PropertyHolders, RemovedSetUnbindsItsHolders)
{
    PropertyManager m;
    PropertyHolder h(&m, "gone");
    m.remove_properties("gone");
    // Once its set is removed, a holder has no set and an empty name, and every getter falls back
    // to the default it is given.
    EXPECT_EQ(h.set(), nullptr);
    EXPECT_EQ(h.name(), "");
    EXPECT_EQ(h.get_value("k", "d"), "d");
    EXPECT_FLOAT_EQ(h.get_float("k", 1.25f), 1.25f);
}
