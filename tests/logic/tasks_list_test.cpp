// Task lists: shown and done sets, the five kinds, and their stream forms.
#include <gtest/gtest.h>

#include "base/io_refs.h"
#include "game_support.h"
#include "logic_test_support.h"
#include "logic/tasks_list_differences.h"
#include "logic/tasks_list_groups.h"
#include "logic/tasks_list_images.h"
#include "logic/tasks_list_pairs.h"
#include "logic/tasks_list_titles.h"

using namespace game_test;
using namespace logic_test;

namespace {

// Before each test, the fixture registers five static kinds, t0 to t4, each with the presentation
// key "title/<name>", and then creates the level. The tests match add_title strings and found
// objects against those keys.
struct TasksTest : ::testing::Test {
    Level level;
    void SetUp() override
    {
        for (const char* n : {"t0", "t1", "t2", "t3", "t4"})
            add_static(level.creator.catalogue, n, {std::string("title/") + n});
        level.create();
    }
    // Places a static object of the named kind at (x, 0). With the default x, several objects in
    // one test land on the same spot, so the hint test gives each one its own x.
    boost::shared_ptr<StaticObj> obj(const std::string& name, float x = 0)
    {
        return level.add_static_obj(name, at(x, 0));
    }
};

// Five titles with a limit of 3 show three indexes. Finding one marks it done and shrinks the
// shown set to 2. The set is only topped back up to 3, without the found index, after
// request_refill.
TEST_F(TasksTest, ShownTasksAreToppedUpOnlyAfterARefillRequest)
{
    auto tasks = boost::make_shared<TasksListTitles>();
    level.game.set_tasks_list(tasks);
    tasks->shown_limit = 3;
    for (int i = 0; i < 5; ++i)
        tasks->add_title("title/t" + std::to_string(i));

    const std::set<std::int32_t> first = tasks->shown_tasks();
    ASSERT_EQ(first.size(), 3u);
    for (int t : first)
        EXPECT_LT(t, 5);

    // The smallest shown index is the one found: object kind "t<i>" has title "title/t<i>", which
    // is the title added at position i.
    const int found = *first.begin();
    auto o = obj("t" + std::to_string(found));
    tasks->set_found(o.get());
    EXPECT_TRUE(tasks->is_done(found));
    EXPECT_EQ(tasks->shown_tasks().size(), 2u);
    // Reading the shown set a second time still gives 2, so shown_tasks alone never refills it.
    EXPECT_EQ(tasks->shown_tasks().size(), 2u);
    tasks->request_refill();
    const auto refilled = tasks->shown_tasks();
    EXPECT_EQ(refilled.size(), 3u);
    EXPECT_EQ(refilled.count(found), 0u);
    // 5 titles minus 1 done gives 4: remaining counts every title not done, including ones not
    // shown.
    EXPECT_EQ(tasks->remaining_count(), 4);
}

// The shown count is the smaller of the limit and the title count: 10 gives 5, 5 gives 5, and 0
// gives 0.
TEST_F(TasksTest, ShownLimitBeyondOrAtZero)
{
    struct Case {
        int limit;
        std::size_t shown;
    };
    for (const Case c : {Case{10, 5}, Case{5, 5}, Case{0, 0}}) {
        TasksListTitles tasks;
        tasks.shown_limit = c.limit;
        for (int i = 0; i < 5; ++i)
            tasks.add_title("title/t" + std::to_string(i));
        EXPECT_EQ(tasks.shown_tasks().size(), c.shown) << c.limit;
    }
    // With nothing shown no object is a task object.
    TasksListTitles none;
    none.add_title("title/t0");
    // The shown set is drawn before the object check; the list's default limit shows nothing, so
    // t0 is not matched.
    none.shown_tasks();
    EXPECT_FALSE(none.is_task_object(obj("t0").get()));
}

TEST_F(TasksTest, TheSameSeedShowsTheSameTasks)
{
    // Each call makes a fresh Random from the seed and a fresh list, so equal results show the
    // draw depends only on the seed and the titles.
    auto draw = [](std::uint32_t seed) {
        Random rnd(seed);
        TasksListTitles tasks;
        tasks.set_random(&rnd);
        tasks.shown_limit = 3;
        for (int i = 0; i < 20; ++i)
            tasks.add_title("t" + std::to_string(i));
        return tasks.shown_tasks();
    };
    EXPECT_EQ(draw(7), draw(7));
    // The first draw of seed 7 is (7 * 214013 + 2531011) >> 16 & 0x7FFF = 61, and 61 % 20 = 1.
    EXPECT_EQ(draw(7).count(1), 1u);
}

// Both add_group_object calls use the same title, so they merge into one group with a count of 2.
// task_index counts the group down on each matching object and returns the group index only when
// the count reaches 0; before that it returns -1.
TEST_F(TasksTest, GroupsCountDownAndLeaveWhenTheirLastObjectIsFound)
{
    // key_a carries the keys metal and small, and key_b carries only metal. Both match a group
    // that needs metal, so an object's keys may exceed the group's.
    add_static(level.creator.catalogue, "key_a", PresentationSpec{"", true, false, {"metal", "small"}});
    add_static(level.creator.catalogue, "key_b", PresentationSpec{"", true, false, {"metal"}});
    auto tasks = boost::make_shared<TasksListGroups>();
    level.game.set_tasks_list(tasks);
    tasks->shown_limit = 5;
    KeysHolder metal;
    metal.add("metal");
    tasks->add_group_object("title/metal", metal);
    tasks->add_group_object("title/metal", metal);
    ASSERT_EQ(tasks->task_count(), 1);
    EXPECT_EQ(tasks->group(0)->count, 2);
    // The group is shown before any object is tested, because is_task_object only matches shown
    // tasks.
    tasks->shown_tasks();

    auto a = obj("key_a");
    auto b = obj("key_b");
    auto other = obj("t0");
    EXPECT_FALSE(tasks->is_task_object(other.get()));
    EXPECT_TRUE(tasks->is_task_object(a.get()));
    EXPECT_EQ(tasks->task_index(a.get()), -1);
    EXPECT_EQ(tasks->task_index(b.get()), 0);
    // After b the count is 0, and key_a no longer matches because the group has left; group(1) is
    // null because only one group exists.
    EXPECT_EQ(tasks->group(0)->count, 0);
    EXPECT_FALSE(tasks->is_task_object(a.get()));
    EXPECT_EQ(tasks->group(1), nullptr);
}

TEST_F(TasksTest, DifferencesAndNumberedPairsCountDown)
{
    // Differences ignore the object, so a null pointer is accepted. The two task_index calls count
    // 3 down to 1, and set_found takes the last one, after which task 0 reports done.
    TasksListDifferences diffs(3);
    EXPECT_EQ(diffs.task_index(nullptr), -1);
    EXPECT_EQ(diffs.task_index(nullptr), -1);
    diffs.set_found(nullptr);
    EXPECT_EQ(diffs.remaining_count(), 0);
    EXPECT_TRUE(diffs.is_done(0));

    // In num_mode, two titles make one task. The first counted object returns -1 and the second
    // returns 0, which completes the pair, so nothing is a task object afterwards.
    TasksListPairs pairs(TasksListPairs::num_mode);
    pairs.add_title("a");
    pairs.add_title("b");
    EXPECT_EQ(pairs.task_count(), 1);
    EXPECT_TRUE(pairs.is_task_object(nullptr));
    EXPECT_EQ(pairs.task_index(nullptr), -1);
    EXPECT_EQ(pairs.task_index(nullptr), 0);
    EXPECT_FALSE(pairs.is_task_object(nullptr));
}

TEST_F(TasksTest, TheNecessaryActionIsClearedByItsObjectOnly)
{
    TasksListTitles tasks;
    // Only a state change of the object whose id matches the action's dyn_obj_id clears the
    // action; "door" leaves it in place, and "chest" empties both fields.
    tasks.set_necessary_action(NecessaryAction{"title/open", "chest"});
    DynamicObj other;
    other.set_id("door");
    tasks.on_dyn_obj_state_changed(&other);
    EXPECT_TRUE(tasks.necessary_action().present());
    DynamicObj chest;
    chest.set_id("chest");
    tasks.on_dyn_obj_state_changed(&chest);
    EXPECT_TRUE(tasks.necessary_action().title_key.empty());
    EXPECT_TRUE(tasks.necessary_action().dyn_obj_id.empty());
}

TEST_F(TasksTest, HintsOfPairsAndDifferences)
{
    auto p1 = obj("t1", 0);
    auto p2 = obj("t1", 50);
    auto single = obj("t2", 100);
    TasksListPairs pairs(TasksListPairs::num_mode);
    pairs.add_title("title/t1");
    // In num_mode the hint is every object of the title's kind: the two t1 objects, in the order
    // they were added.
    EXPECT_EQ(pairs.hint_objects(level.game.objects()), (std::vector<MaterialObj*>{p1.get(), p2.get()}));

    TasksListPairs titled(TasksListPairs::titles_mode);
    titled.shown_limit = 5;
    titled.add_title("title/t1");
    titled.add_title("title/t2");
    titled.shown_tasks();
    // Both t1 and t2 are shown, but the hint is still the pair of t1 objects, not the lone t2 one.
    EXPECT_EQ(titled.hint_objects(level.game.objects()), (std::vector<MaterialObj*>{p1.get(), p2.get()}));

    // Differences: single has no twin in window 1; p1's twin has the same name; p2's differs.
    auto twin1 = level.add_static_obj("t1", at(0, 0, 0, 0, 1));
    auto twin2 = level.add_static_obj("t3", at(50, 0, 0, 0, 1));
    auto twin3 = level.add_static_obj("t2", at(100, 0, 0, 0, 1));
    TasksListDifferences diffs(1);
    std::set<std::vector<MaterialObj*>> seen;
    // The result is collected over 60 calls. The set must hold exactly p2 with twin2 in both
    // orders, so across calls the pair comes back in either order.
    for (int i = 0; i < 60; ++i)
        seen.insert(diffs.hint_objects(level.game.objects()));
    EXPECT_EQ(seen, (std::set<std::vector<MaterialObj*>>{{p2.get(), twin2.get()}, {twin2.get(), p2.get()}}));
    (void)single;
    (void)twin1;
    (void)twin3;
}

// Each class written as a shared object and read back.
template <class T>
boost::shared_ptr<TasksList> round_trip(const boost::shared_ptr<T>& list)
{
    // Writing through a shared_ptr to the base class means the concrete class must come back from
    // read_shared_ptr; expect_base_equal checks this with dynamic_cast.
    const std::string bytes = logic_test::write_bytes(
        [&](ravel::io::OStream& os) { ravel::io::write_shared_ptr(os, boost::shared_ptr<TasksList>(list)); });
    boost::shared_ptr<TasksList> back;
    logic_test::read_bytes(bytes, [&](ravel::io::IStream& is) { ravel::io::read_shared_ptr(is, back); });
    return back;
}

template <class T>
void expect_base_equal(const TasksList& a, const TasksList& b)
{
    // These compare the fields that every kind shares; each block below then compares its own
    // kind's data.
    EXPECT_EQ(a.shown_limit, b.shown_limit);
    EXPECT_EQ(a.shown(), b.shown());
    EXPECT_EQ(a.done(), b.done());
    EXPECT_EQ(a.refill_requested(), b.refill_requested());
    EXPECT_EQ(a.necessary_action(), b.necessary_action());
    EXPECT_EQ(a.title_key(), b.title_key());
    EXPECT_NE(dynamic_cast<const T*>(&b), nullptr);
}

TEST_F(TasksTest, EveryKindReadsBackWhatItWrote)
{
    // Sets the base fields shared by all five kinds so each round trip carries non-default values
    // for them.
    auto fill = [](TasksList& t) {
        t.shown_limit = 2;
        t.set_title_key("panel");
        t.set_necessary_action(NecessaryAction{"open", "chest"});
    };
    {
        auto t = boost::make_shared<TasksListTitles>();
        fill(*t);
        t->add_title("a");
        t->add_title("b");
        t->add_title("c");
        // Drawing the shown set before writing makes shown non-empty, so it is part of what gets
        // compared.
        t->shown_tasks();
        auto back = round_trip(t);
        expect_base_equal<TasksListTitles>(*t, *back);
        EXPECT_EQ(static_cast<TasksListTitles&>(*back).titles, t->titles);
    }
    {
        auto t = boost::make_shared<TasksListImages>();
        fill(*t);
        t->add_image(ImageTask{"a.png", 1.5f, true, false});
        t->add_image(ImageTask{"b.png", -0.25f, false, true});
        auto back = round_trip(t);
        expect_base_equal<TasksListImages>(*t, *back);
        EXPECT_EQ(static_cast<TasksListImages&>(*back).images, t->images);
    }
    {
        auto t = boost::make_shared<TasksListPairs>(TasksListPairs::num_mode);
        fill(*t);
        t->add_title("a");
        // One counted call after a single title; the copy read back must have remaining equal to
        // 0.
        t->task_index(nullptr);
        auto back = round_trip(t);
        expect_base_equal<TasksListPairs>(*t, *back);
        auto& b = static_cast<TasksListPairs&>(*back);
        EXPECT_EQ(b.task_mode, TasksListPairs::num_mode);
        EXPECT_EQ(b.titles, t->titles);
        EXPECT_EQ(b.remaining, 0);
    }
    {
        auto t = boost::make_shared<TasksListDifferences>(7);
        fill(*t);
        auto back = round_trip(t);
        expect_base_equal<TasksListDifferences>(*t, *back);
        // Nothing was counted, so the 7 passed to the constructor comes back unchanged.
        EXPECT_EQ(static_cast<TasksListDifferences&>(*back).remaining, 7);
    }
    {
        auto t = boost::make_shared<TasksListGroups>();
        fill(*t);
        KeysHolder k;
        k.add("metal");
        // "z" is added twice and merges into a count of 2. group(1) is "z" even though "z" was
        // added first, so the groups are not kept in insertion order; here "a" comes first.
        t->add_group_object("z", k);
        t->add_group_object("a", KeysHolder());
        t->add_group_object("z", k);
        auto back = round_trip(t);
        expect_base_equal<TasksListGroups>(*t, *back);
        const auto& b = static_cast<TasksListGroups&>(*back);
        ASSERT_EQ(b.groups.size(), 2u);
        EXPECT_EQ(b.group(1)->title, "z");
        EXPECT_EQ(b.group(1)->count, 2);
        EXPECT_EQ(b.group(1)->keys, k);
    }
}

// The task lists are stored inside the saved game: their bodies byte for byte.
TEST(TasksListBytes, GroupsAndImagesBodies)
{
    // The shared prefix of every body. With a limit of 2 and only one task, the shown set is {0},
    // written as count 1 followed by index 0.
    const std::string base = u8(0)                             // base version
                             + i32(2)                          // shown limit
                             + u32(1) + i32(0)                 // shown
                             + u32(0)                          // done
                             + u8(0)                           // refill, cleared by shown_tasks
                             + u8(0) + str("act") + str("box") // necessary action
                             + str("panel");                   // title key

    KeysHolder keys;
    keys.add("k2");
    keys.add("k1");
    TasksListGroups groups;
    groups.shown_limit = 2;
    groups.set_necessary_action(NecessaryAction{"act", "box"});
    groups.set_title_key("panel");
    groups.add_group_object("g", keys);
    groups.add_group_object("g", keys);
    groups.shown_tasks();
    // The keys are written as k1 then k2, although k2 was added first, so a KeysHolder writes its
    // keys sorted. The merged count of 2 ends the body.
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { groups.save(os); }),
              u8(0) + base + u32(1) + str("g") + u8(0) + str("g") + u8(0) + u32(2) + str("k1") + str("k2") + i32(2));

    TasksListImages images;
    images.shown_limit = 2;
    images.set_necessary_action(NecessaryAction{"act", "box"});
    images.set_title_key("panel");
    images.add_image(ImageTask{"cup.png", 90.0f, true, false});
    images.shown_tasks();
    // One image follows the base: its name, its angle as a float, then its two flags as 1 and 0.
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { images.save(os); }),
              u8(0) + base + u32(1) + u8(0) + str("cup.png") + f32(90.0f) + u8(1) + u8(0));
}

} // namespace
