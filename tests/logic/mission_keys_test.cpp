/*
 * Tests the counted item bag, the key set and the mission state rules. The bag's key lookups go
 * through a small catalogue from bag_catalogue, where each item name leads to a presentation that
 * holds the keys. Stream tests compare the exact bytes written to a headerless framed stream and
 * read them back. The mission tests set the auto-complete flag through ConfigFake, then either
 * drive check with a hand-made progress value or round-trip a Mission through the object factory.
 */
#include <gtest/gtest.h>

#include "base/factory.h"
#include "logic/keys_holder.h"
#include "logic/game.h"
#include "logic/mission.h"
#include "logic/obj_data.h"
#include "logic/obj_name_list.h"
#include "logic_test_support.h"

using namespace ravel::gloam::logic;
using namespace logic_test;

namespace {

// A catalogue with a key ("key" fits "lock"), a lamp-lighting match and a box without keys.
ObjsDataManager bag_catalogue()
{
    ObjsDataManager catalogue;
    // Each item is a StaticObjData marked as an item, plus a PresentationData under the same file
    // name that carries its keys, so a key search goes from the object's presentation name to that
    // presentation.
    auto add = [&](const std::string& name, const std::string& presentation, std::vector<std::string> keys) {
        boost::shared_ptr<StaticObjData> obj(new StaticObjData());
        obj->set_names(name, presentation);
        obj->item = true;
        catalogue.add_obj_data(obj);
        boost::shared_ptr<PresentationData> p(new PresentationData());
        p->file_name = presentation;
        for (const auto& k : keys)
            p->keys.add(k);
        catalogue.add_presentation(p);
    };
    add("key", "key.png", {"lock"});
    // "lock2" is its own key and does not match "lock", so the match never accepts "lock".
    add("match", "match.png", {"fire", "lock2"});
    add("box", "box.png", {});
    return catalogue;
}

} // namespace

TEST(ObjNameList, CountsByName)
{
    ObjNameList bag;
    bag.add("key");
    bag.add("key");
    bag.add("box");
    ASSERT_EQ(bag.entries().size(), 2u);
    // Entries keep the order of their first add, with a count per name, so two adds of "key" give
    // one entry {"key", 2}; names are compared case-sensitively.
    EXPECT_EQ(bag.entries()[0], (ObjNameList::Entry{"key", 2}));
    EXPECT_TRUE(bag.contains("key"));
    EXPECT_FALSE(bag.contains("Key"));

    EXPECT_TRUE(bag.remove_one("key"));
    EXPECT_EQ(bag.entries()[0], (ObjNameList::Entry{"key", 1}));
    // When a count reaches zero the entry goes away, and a later remove_one of that name returns
    // false.
    EXPECT_TRUE(bag.remove_one("key"));
    EXPECT_FALSE(bag.contains("key"));
    EXPECT_FALSE(bag.remove_one("key"));
    EXPECT_EQ(bag.entries(), (ObjNameList::Entries{{"box", 1}}));
}

TEST(ObjNameList, KeysAndUnknownNames)
{
    const ObjsDataManager catalogue = bag_catalogue();
    ObjNameList bag;
    // A name with no catalogue entry is tolerated and accepts nothing.
    bag.add("torch"); // carried in from a profile, unknown to this catalogue
    bag.add("box");
    EXPECT_FALSE(bag.any_accepts("lock", catalogue));
    EXPECT_FALSE(bag.remove_one_accepting("lock", catalogue));

    bag.add("match");
    bag.add("key");
    bag.add("key");
    EXPECT_TRUE(bag.any_accepts("lock", catalogue));
    EXPECT_TRUE(bag.any_accepts("fire", catalogue));
    EXPECT_FALSE(bag.any_accepts("Fire", catalogue));
    EXPECT_TRUE(bag.remove_one_accepting("lock", catalogue));
    // Both copies of "key" are taken by the two removals; the match stays because its "lock2" key
    // is not "lock".
    EXPECT_TRUE(bag.remove_one_accepting("lock", catalogue));
    EXPECT_FALSE(bag.any_accepts("lock", catalogue));
    EXPECT_EQ(bag.entries(), (ObjNameList::Entries{{"torch", 1}, {"box", 1}, {"match", 1}}));
}

TEST(ObjNameList, AsksTheOwnersCatalogue)
{
    Game game;
    // A bag with an owner asks the owner's catalogue, so the same call changes its answer once the
    // game receives one.
    ObjNameList owned(&game);
    owned.add("key");
    EXPECT_FALSE(owned.any_accepts("lock")); // the game has no catalogue yet
    game.set_objs_data(bag_catalogue());
    EXPECT_TRUE(owned.any_accepts("lock"));
    EXPECT_TRUE(owned.remove_one_accepting("lock"));
    EXPECT_TRUE(owned.empty());
    EXPECT_FALSE(ObjNameList().any_accepts("lock")); // no owner
}

TEST(ObjNameList, StreamForm)
{
    ObjNameList bag;
    bag.add("a");
    bag.add("bb");
    bag.add("bb");
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { bag.write(os); });
    // The layout is a zero byte, the entry count as u32, then for each entry a zero byte, the
    // length-prefixed name and the count as i32.
    EXPECT_EQ(bytes, u8(0) + u32(2) + u8(0) + str("a") + i32(1) + u8(0) + str("bb") + i32(2));

    ObjNameList back;
    // Reading replaces the contents, so the stale entry does not survive.
    back.add("stale");
    read_bytes(bytes, [&](ravel::io::IStream& is) { back.read(is); });
    EXPECT_EQ(back.entries(), bag.entries());

    ObjNameList::Entries entries;
    // read_entries is given a four-byte word in place of write's single leading byte, followed by
    // the same count and entries, and yields the same entries.
    read_bytes(u32(0xFFFFFFFE) + bytes.substr(1),
               [&](ravel::io::IStream& is) { ObjNameList::read_entries(is, entries); });
    EXPECT_EQ(entries, bag.entries());

    // A damaged count fails the stream before anything is sized.
    EXPECT_THROW(read_bytes(u32(0xFFFFFFF0) + bytes.substr(5),
                            [&](ravel::io::IStream& is) { ObjNameList::read_entries(is, entries); }),
                 ravel::io::Failure);
    // The entries filled by the previous read are gone after the failed read, not kept.
    EXPECT_TRUE(entries.empty());
}

TEST(KeysHolder, SetOperations)
{
    KeysHolder keys;
    keys.add("b");
    keys.add("a");
    keys.add("a");
    // A duplicate add collapses, so three adds leave two keys.
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys.contains("a"));
    EXPECT_FALSE(keys.contains("A"));

    KeysHolder other;
    // The empty set is contained in any set, including another empty one.
    EXPECT_TRUE(keys.contains_all(other));
    other.add("a");
    EXPECT_TRUE(keys.contains_all(other));
    other.add("c");
    EXPECT_FALSE(keys.contains_all(other));
    EXPECT_TRUE(KeysHolder().contains_all(KeysHolder()));

    KeysHolder copy(keys);
    // The copy is independent of the source, and removing an absent key does nothing.
    keys.remove("b");
    keys.remove("zzz");
    EXPECT_TRUE(copy.contains("b"));
    copy = keys;
    EXPECT_EQ(copy, keys);
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_FALSE(keys.empty());
    // dump is only run here; its output is not checked.
    keys.dump();
}

TEST(KeysHolder, StreamForm)
{
    KeysHolder keys;
    keys.add("zeta");
    keys.add("alpha");
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { keys.write(os); });
    // Keys are written in sorted order, so "alpha" comes first even though it was added second.
    EXPECT_EQ(bytes, u8(0) + u32(2) + str("alpha") + str("zeta"));
    KeysHolder back;
    back.add("stale");
    read_bytes(bytes, [&](ravel::io::IStream& is) { back.read(is); });
    EXPECT_EQ(back, keys);
    // A count of one million with only one string behind it raises Failure.
    EXPECT_THROW(read_bytes(u8(0) + u32(1000000) + str("a"), [&](ravel::io::IStream& is) { back.read(is); }),
                 ravel::io::Failure);
}

TEST(Mission, CheckRules)
{
    struct Case {
        bool auto_complete;
        int remaining;
        bool necessary_action;
        int fouls_left;
        std::int32_t start;
        std::int32_t expected;
    } cases[] = {
        {true, 2, false, 3, Mission::in_progress, Mission::in_progress},
        {true, 0, false, 3, Mission::in_progress, Mission::complete},
        {true, 0, true, 3, Mission::in_progress, Mission::in_progress}, // the necessary action is due
        {true, 1, false, 0, Mission::in_progress, Mission::failed},
        {true, 0, false, 0, Mission::in_progress, Mission::failed}, // last task and last foul together
        {true, 1, false, 0, Mission::complete, Mission::failed},    // a won level can still be lost
        {true, 1, false, 2, Mission::complete, Mission::complete},  // nothing goes back to 1
        {false, 0, false, 0, Mission::in_progress, Mission::in_progress},
    };
    for (const Case& c : cases) {
        // The fake restores the previous configuration source when it goes out of scope, so each
        // case sees only its own flag.
        ConfigFake config({{"game/@auto_mission_complete", c.auto_complete ? "true" : "false"}});
        Mission m;
        m.state = c.start;
        m.check(MissionProgress{c.remaining, c.necessary_action, c.fouls_left});
        EXPECT_EQ(m.state, c.expected) << c.auto_complete << c.remaining << c.necessary_action << c.fouls_left;
    }
    // Without an owner, check with no argument changes nothing, while set_failed and set_complete
    // still set the state, and set_complete overrides a failure.
    Mission orphan; // no owner: nothing to check
    orphan.check();
    EXPECT_EQ(orphan.state, Mission::in_progress);
    orphan.set_failed();
    EXPECT_EQ(orphan.state, Mission::failed);
    orphan.set_complete();
    EXPECT_EQ(orphan.state, Mission::complete);
}

TEST(Mission, SavedThroughItsFactory)
{
    Mission m;
    m.state = Mission::failed;
    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { os.save_object(&m); });
    EXPECT_NE(bytes.find("class ravel::gloam::logic::Mission"), std::string::npos);
    // The record ends with a zero byte and the i32 3, here the failed state.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), u8(0) + i32(3));

    read_bytes(bytes, [&](ravel::io::IStream& is) {
        std::unique_ptr<Mission> back(is.load_object_as<Mission>());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->state, Mission::failed);
        // Loading does not restore an owner.
        EXPECT_EQ(back->owner, nullptr);
    });
}
