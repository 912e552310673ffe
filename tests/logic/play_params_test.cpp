// Play parameters read from the "level/play_params" subtree.
#include <stdexcept>

#include <gtest/gtest.h>

#include "choice_test_support.h"
#include "logic/necessary_objects.h"
#include "logic/play_params.h"
#include "logic_test_support.h"

namespace {

using namespace choice_test;
using logic::PlayParams;

// Every attribute path in these tests is this node plus a suffix such as "/@play_mode".
const std::string kPlayParamsNode = "level/play_params";

// A catalogue where the title "t_cup" and the presentation "cup.png" exist as non-items.
Catalogue catalogue()
{
    Catalogue cat;
    cat.obj("cup", "t_cup", {"kitchen"});
    return cat;
}

// load_error loads attrs against a fresh catalogue and returns the std::runtime_error message, or
// "(no error)" when loading succeeds. Any other exception type escapes and fails the test.
std::string load_error(const Attributes& attrs)
{
    Catalogue cat = catalogue();
    PlayParams params;
    try {
        params.load(cat.manager, attrs, kPlayParamsNode);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PlayParamsTest, EachModeMakesItsSelector)
{
    struct Case {
        const char* mode;
        std::int32_t value;
        const char* extra_path;
        const char* extra_text;
        int copies;
    };
    // Each case pairs a mode text with the value play_mode() must return, an optional extra
    // attribute the mode requires, and the expected scene_copies. Only search_differences makes 2
    // copies. search_pairs and by_image fail without their task_mode and image_type, so those
    // cases add "num" and "part".
    const Case cases[] = {
        {"none", logic::play_mode_none, "", "", 1},
        {"by_title", logic::by_title, "", "", 1},
        {"search_pairs", logic::search_pairs, "/@task_mode", "num", 1},
        {"search_differences", logic::search_differences, "", "", 2},
        {"by_image", logic::by_image, "/@image_type", "part", 1},
        {"by_keys", logic::by_keys, "", "", 1},
    };
    for (const Case& c : cases) {
        Catalogue cat = catalogue();
        Attributes attrs{{kPlayParamsNode + "/@play_mode", c.mode}};
        if (*c.extra_path)
            attrs.set(kPlayParamsNode + c.extra_path, c.extra_text);
        PlayParams params;
        params.load(cat.manager, attrs, kPlayParamsNode);
        EXPECT_EQ(params.play_mode(), c.value) << c.mode;
        EXPECT_EQ(params.scene_copies(), c.copies) << c.mode;
        const auto* selector = params.necessary_objects().get();
        // The switch checks the selector's dynamic type for each mode and, for pairs and images,
        // the sub-mode read from the extra attribute. Mode "none" has a null selector.
        switch (c.value) {
        case logic::play_mode_none: EXPECT_EQ(selector, nullptr); break;
        case logic::by_title: EXPECT_NE(dynamic_cast<const logic::NecessaryObjectsTitles*>(selector), nullptr); break;
        case logic::search_pairs: {
            const auto* pairs = dynamic_cast<const logic::NecessaryObjectsPairs*>(selector);
            ASSERT_NE(pairs, nullptr);
            EXPECT_EQ(pairs->task_mode, logic::task_mode_num);
            break;
        }
        case logic::search_differences:
            EXPECT_NE(dynamic_cast<const logic::NecessaryObjectsDifferences*>(selector), nullptr);
            break;
        case logic::by_image: {
            const auto* images = dynamic_cast<const logic::NecessaryObjectsImages*>(selector);
            ASSERT_NE(images, nullptr);
            EXPECT_EQ(images->image_type, logic::image_type_part);
            break;
        }
        case logic::by_keys: EXPECT_NE(dynamic_cast<const logic::NecessaryObjectsKeys*>(selector), nullptr); break;
        }
    }
}

TEST(PlayParamsTest, WrongTextsRaiseTheirMessages)
{
    // Mode and sub-mode names are case-sensitive, as "By_title" and "Num" fail. A missing text
    // appears empty after the colon. catalogue() knows only the title t_cup with the key kitchen,
    // so "t_missing" and "garden" both fail with the same selector-check message.
    const struct {
        Attributes attrs;
        const char* message;
    } cases[] = {
        {Attributes{{kPlayParamsNode + "/@play_mode", "By_title"}}, "Wrong play_mode: By_title"},
        {Attributes{}, "Wrong play_mode: "},
        {Attributes{{kPlayParamsNode + "/@play_mode", "search_pairs"}}, "Wrong task_mode: "},
        {Attributes{{kPlayParamsNode + "/@play_mode", "search_pairs"}, {kPlayParamsNode + "/@task_mode", "Num"}},
         "Wrong task_mode: Num"},
        {Attributes{{kPlayParamsNode + "/@play_mode", "by_image"}, {kPlayParamsNode + "/@image_type", "silhouette"}},
         "Wrong image_type: silhouette"},
        {Attributes{{kPlayParamsNode + "/@play_mode", "by_title"},
                    {kPlayParamsNode + "/necessary_objects/@obj0", "t_missing"}},
         "Объекты задания - не корректны"},
        {Attributes{{kPlayParamsNode + "/@play_mode", "by_keys"},
                    {kPlayParamsNode + "/necessary_objects/group0/@title", "g"},
                    {kPlayParamsNode + "/necessary_objects/group0/@key0", "garden"}},
         "Объекты задания - не корректны"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(load_error(c.attrs), c.message);
}

TEST(PlayParamsTest, ModeParametersAreReadOnlyInTheirMode)
{
    // by_keys never reads a task mode, by_title never an image type, even wrong ones.
    EXPECT_EQ(load_error(
                  Attributes{{kPlayParamsNode + "/@play_mode", "by_keys"}, {kPlayParamsNode + "/@task_mode", "bogus"}}),
              "(no error)");
    EXPECT_EQ(load_error(Attributes{{kPlayParamsNode + "/@play_mode", "by_title"},
                                    {kPlayParamsNode + "/@image_type", "bogus"}}),
              "(no error)");
    // Mode "none" loads and checks no selector description.
    EXPECT_EQ(load_error(Attributes{{kPlayParamsNode + "/@play_mode", "none"},
                                    {kPlayParamsNode + "/necessary_objects/@obj0", "t_missing"},
                                    {kPlayParamsNode + "/necessary_objects/@num", "x"}}),
              "(no error)");
}

TEST(PlayParamsTest, TitleKeyDefaultsByMode)
{
    // An absent or empty tasks_list_title_key falls back to the mode's default: a
    // "menu/tasks_lists/..." key for pairs and differences, empty for by_title. A non-empty given
    // key is kept as it is. task_mode "titles" is set in every case so search_pairs loads.
    const struct {
        const char* mode;
        const char* given;
        const char* expected;
    } cases[] = {
        {"search_pairs", nullptr, "menu/tasks_lists/pairs"},
        {"search_pairs", "", "menu/tasks_lists/pairs"},
        {"search_pairs", "menu/own", "menu/own"},
        {"search_differences", nullptr, "menu/tasks_lists/differences"},
        {"by_title", nullptr, ""},
        {"by_keys", "menu/keys", "menu/keys"},
    };
    for (const auto& c : cases) {
        Catalogue cat = catalogue();
        Attributes attrs{{kPlayParamsNode + "/@play_mode", c.mode}, {kPlayParamsNode + "/@task_mode", "titles"}};
        if (c.given)
            attrs.set(kPlayParamsNode + "/@tasks_list_title_key", c.given);
        PlayParams params;
        params.load(cat.manager, attrs, kPlayParamsNode);
        EXPECT_EQ(params.tasks_list_title_key(), c.expected) << c.mode;
    }
}

TEST(PlayParamsTest, ReadsPercentageSelectorAndNecessaryAction)
{
    Catalogue cat = catalogue();
    // The percentage is parsed as a float, and num, output_group and obj0 reach
    // NecessaryObjectsTitles. With both title_key and dyn_obj_id set, the necessary action is
    // present.
    Attributes attrs{{kPlayParamsNode + "/@play_mode", "by_title"},
                     {kPlayParamsNode + "/@random_filling_percentage", "37.5"},
                     {kPlayParamsNode + "/necessary_objects/@num", "4"},
                     {kPlayParamsNode + "/necessary_objects/@output_group", "2"},
                     {kPlayParamsNode + "/necessary_objects/@obj0", "t_cup"},
                     {kPlayParamsNode + "/necessary_action/@title_key", "menu/open_box"},
                     {kPlayParamsNode + "/necessary_action/@dyn_obj_id", "box"}};
    PlayParams params;
    params.load(cat.manager, attrs, kPlayParamsNode);
    EXPECT_FLOAT_EQ(params.random_filling_percentage(), 37.5f);
    const auto* titles = dynamic_cast<const logic::NecessaryObjectsTitles*>(params.necessary_objects().get());
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->num, 4);
    EXPECT_EQ(titles->output_group, 2);
    EXPECT_EQ(titles->titles, std::vector<std::string>{"t_cup"});
    EXPECT_EQ(params.necessary_action().title_key, "menu/open_box");
    EXPECT_EQ(params.necessary_action().dyn_obj_id, "box");
    EXPECT_TRUE(params.necessary_action().present());

    // A title key without an object id is kept but does not count as present.
    Attributes half{{kPlayParamsNode + "/@play_mode", "none"},
                    {kPlayParamsNode + "/necessary_action/@title_key", "menu/open_box"}};
    PlayParams other;
    other.load(cat.manager, half, kPlayParamsNode);
    EXPECT_EQ(other.necessary_action().title_key, "menu/open_box");
    EXPECT_FALSE(other.necessary_action().present());
    // Without a random_filling_percentage attribute the value is 0.
    EXPECT_FLOAT_EQ(other.random_filling_percentage(), 0.0f);
}

TEST(PlayParamsTest, MalformedNumbersAreReported)
{
    // Conversions are strict: a word, a trailing space, "nan", a fraction or empty text for Int,
    // and 99999999999 (beyond 32 bits) each throw with the converter's message. ADD_FAILURE flags
    // any case that loaded.
    const struct {
        const char* path;
        const char* text;
        const char* message;
    } cases[] = {
        {"/@random_filling_percentage", "lots", "Cannot convert value to float"},
        {"/@random_filling_percentage", "12 ", "Cannot convert value to float"},
        {"/@random_filling_percentage", "nan", "Cannot convert value to float"},
        {"/necessary_objects/@num", "8.5", "Cannot convert value to Int"},
        {"/necessary_objects/@num", "", "Cannot convert value to Int"},
        {"/necessary_objects/@output_group", "99999999999", "Cannot convert value to Int"},
    };
    for (const auto& c : cases) {
        Catalogue cat = catalogue();
        Attributes attrs{{kPlayParamsNode + "/@play_mode", "by_title"}, {kPlayParamsNode + c.path, c.text}};
        PlayParams params;
        try {
            params.load(cat.manager, attrs, kPlayParamsNode);
            ADD_FAILURE() << c.path << " = '" << c.text << "' loaded";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.path << " = '" << c.text << "'";
        }
    }
    // Signs are accepted.
    Catalogue cat = catalogue();
    // A leading plus or minus sign is accepted for both the float and the Int.
    Attributes attrs{{kPlayParamsNode + "/@play_mode", "search_differences"},
                     {kPlayParamsNode + "/@random_filling_percentage", "+50"},
                     {kPlayParamsNode + "/necessary_objects/@num", "-3"}};
    PlayParams params;
    params.load(cat.manager, attrs, kPlayParamsNode);
    EXPECT_FLOAT_EQ(params.random_filling_percentage(), 50.0f);
    EXPECT_EQ(params.necessary_objects()->num, -3);
}

TEST(PlayParamsTest, NecessaryActionStreamForm)
{
    // The saved form is a zero marker byte, then title_key and dyn_obj_id as strings. It reads
    // back equal, and clear empties both fields.
    logic::NecessaryAction action{"menu/open", "box"};
    const std::string bytes = logic_test::write_bytes([&](ravel::io::OStream& os) { action.write(os); });
    EXPECT_EQ(bytes, logic_test::u8(0) + logic_test::str("menu/open") + logic_test::str("box"));
    logic::NecessaryAction back;
    logic_test::read_bytes(bytes, [&](ravel::io::IStream& is) { back.read(is); });
    EXPECT_EQ(back, action);
    back.clear();
    EXPECT_TRUE(back.title_key.empty() && back.dyn_obj_id.empty());
}

} // namespace
