// The keys the sources ask for with a literal: the reading of a source on small fixtures, and the
// program's own sources against the built data (<build>/data); and the keys the game composes from
// its levels' data, so that no key reaches a player raw.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_data.h"
#include "support/game_levels.h"
#include "support/source_keys.h"
#include "support/test_paths.h"

namespace {

namespace sk = testsupport::sourcekeys;

sk::KeyStores small_source_key_stores()
{
    sk::KeyStores stores;
    stores.texts = {{"menu/buttons/play", "Play"},
                    {"menu/game-break/@title", "Wait"},
                    {"menu/game-break/@text", "Take your time."},
                    {"menu/tutor/ghost", "A ghost!"}};
    stores.skin = {{"menu/game-break/@type", "small"},
                   {"menu/main/@position", "0;0"},
                   {"menu/dialogs/small/@dimensions", "300;200"},
                   {"root/quests/font/@id", "FONT_TEXT"}};
    stores.resources = {"root/quests/talkers/mira"};
    return stores;
}

std::string source_key_problems_of(const std::string& source)
{
    return testsupport::gamedata::join(sk::check_uses(sk::scan_source(source, "f.cpp"), small_source_key_stores()));
}

struct KeySourceCase {
    const char* source;
    const char* problems; // empty when the stores answer every key
};

TEST(SourceKeys, EachAccessorIsCheckedForWhatItReads)
{
    const KeySourceCase cases[] = {
        // Texts of the string table, exactly.
        {R"(b.set_text(skin.text("menu/buttons/play"));)", ""},
        {R"(b.set_text(skin->text("menu/buttons/plya"));)", "f.cpp:1 text: no text menu/buttons/plya\n"},
        {R"(auto t = skin_text("menu/tutor/ghost");)", ""},
        {R"(auto t = skin_text("menu/game-break");)", "f.cpp:1 skin_text: no text menu/game-break\n"},
        // A texts root and a dialog's root.
        {R"(X::X(S* s) : ModalScreenWithText(s, "menu/game-break") {})", ""},
        {"\ndialog->load_texts(\"menu/ObjectComplete\");", "f.cpp:2 load_texts: no text menu/ObjectComplete/@title\n"
                                                           "f.cpp:2 load_texts: no text menu/ObjectComplete/@text\n"},
        {R"(X::X(S* s) : ConfirmScreen(s, "menu/buttons") {})",
         "f.cpp:1 ConfirmScreen: no dialog type menu/buttons/@type in the skin\n"
         "f.cpp:1 ConfirmScreen: no text menu/buttons/@title\n"
         "f.cpp:1 ConfirmScreen: no text menu/buttons/@text\n"},
        // Skin values: by the accessor's own attribute, or the literal attribute given.
        {R"(p = skin.position("menu/main");)", ""},
        {R"(p = skin.dimensions("menu/main");)", "f.cpp:1 dimensions: no skin value menu/main/@dimensions\n"},
        {R"(f = skin.font_by_path("root/quests/font");)", ""},
        {R"(t = skin.string_value("menu/game-break", "type");)", ""},
        {R"(t = skin.int_value("menu/game-break", "rows");)",
         "f.cpp:1 int_value: no skin value menu/game-break/@rows\n"},
        {R"(t = skin.int_value("menu/game-break", "rows", 3);)", ""},
        // Probes ask whether a key exists.
        {R"(if (skin.has_text("menu/no/such")) {})", ""},
        {R"(if (skin.attribute_exist("menu/no/such", "x")) {})", ""},
        // Heads of keys built at run time.
        {R"(t = skin.text("menu/tutor/" + game);)", ""},
        {R"(t = skin.text("menu/dialogs/" + kind);)", "f.cpp:1 text: no text starts with menu/dialogs/\n"},
        {R"(id = "root/quests/talkers/" + talker;)", ""},
        {R"(t = skin_text(std::string("menu/tutor/") + mode);)", ""},
        {R"(t = skin_text(std::string("menu/tutor"));)", "f.cpp:1 skin_text: no text menu/tutor\n"},
        // Elsewhere the literal names a key or a node.
        {R"(const std::string kRoot = "menu/dialogs";)", ""},
        {R"(root = puzzle ? "menu/game-break" : "menu/LockOpen";)",
         "f.cpp:1: names nothing in the texts, the skin or the resources: menu/LockOpen\n"},
        {R"(const char* const kLessons[] = {"menu/tutor/ghost", "menu/tutor/gohst"};)",
         "f.cpp:1: names nothing in the texts, the skin or the resources: menu/tutor/gohst\n"},
        // Comments, other literals and character literals are no keys.
        {"// skin.text(\"menu/no/such\")\n/* \"menu/none\" */ char q = '\"'; s = \"data/menu/x\";", ""},
    };
    for (const KeySourceCase& c : cases)
        EXPECT_EQ(source_key_problems_of(c.source), c.problems) << c.source;
}

// The program's sources against the built data.
TEST(SourceKeys, EveryKeyTheSourcesAskForWithALiteralIsInTheBuiltData)
{
    namespace fs = std::filesystem;
    const fs::path data = testsupport::gamedata::data_folder();
    ASSERT_TRUE(fs::is_directory(data)) << "build the target game_data first";
    const std::vector<sk::KeyUse> uses = sk::scan_sources(testsupport::source_dir() + "/src");
    // The scan found the accessors at all (a changed spelling would otherwise pass unseen).
    ASSERT_FALSE(uses.empty());
    const fs::path previous = fs::current_path();
    fs::current_path(data);
    const sk::KeyStores stores = sk::read_key_stores();
    fs::current_path(previous);
    ASSERT_FALSE(stores.texts.empty());
    ASSERT_FALSE(stores.skin.empty());
    EXPECT_EQ(testsupport::gamedata::join(sk::check_uses(uses, stores)), "");
}

// The keys the game composes from the levels' data (tasks lists, necessary actions, the
// level-complete card) against the built data.
TEST(SourceKeys, EveryKeyTheGameComposesFromTheLevelsIsInTheBuiltData)
{
    namespace fs = std::filesystem;
    const fs::path data = testsupport::gamedata::data_folder();
    ASSERT_TRUE(fs::is_directory(data)) << "build the target game_data first";
    const fs::path previous = fs::current_path();
    fs::current_path(data);
    const std::string problems = testsupport::gamedata::join(testsupport::gamedata::check_level_texts());
    fs::current_path(previous);
    EXPECT_EQ(problems, "");
}

} // namespace
