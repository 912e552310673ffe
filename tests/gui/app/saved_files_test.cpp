// Every saved file of a player (the players, the best results, the statistics, the settings)
// against the same table of harms done between two starts: a start reads the file as the game
// does and a quit saves it again. A missing or damaged file with a good last copy comes back
// whole, the player is told of every loss, and the good copy is never replaced by what was read
// from nothing or from bytes changed on the disc.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/file_checksum.h"
#include "base/last_good_copy.h"
#include "core/profiles.h"
#include "core/results.h"
#include "core/session.h"
#include "gui/app/damaged_file_notice.h"
#include "gui/app/stats_file.h"
#include "platform/durable_write.h"
#include "support/checksum_states.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/session_folder.h"
#include "support/stats_fixture.h"
#include "support/test_paths.h"
#include "wren/config_file.h"
#include "wren/config_startup.h"
#include "wren/xml_attributes_file.h"

namespace {

// What one start and quit gave: how the load went and what was read, in a few words.
struct SavedFileStart {
    ravel::GuardedLoad load;
    std::string content;
    bool saved = false; // the quit's save worked
};

// One kind of saved file: where it lies under the folder, how a good one is made, and a start
// and a quit of the game with it.
struct SavedFileKind {
    const char* name;
    const char* file;
    std::function<void(const std::string& path)> make_good;
    std::function<SavedFileStart(const std::string& path)> start;
    const char* word;       // a word of the good file whose last letter may change and the file still read
    bool text_form = false; // the settings' XML, which still parses with blanks added
};

// The good bytes with the last letter of the kind's word changed: a file that still reads.
std::string saved_files_edited_form(const SavedFileKind& kind, std::string good)
{
    const std::size_t at = good.find(kind.word);
    EXPECT_NE(at, std::string::npos) << kind.name;
    if (at != std::string::npos)
        ++good[at + std::char_traits<char>::length(kind.word) - 1];
    return good;
}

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
             bool saved = true;
             try {
                 profiles.save();
             } catch (const std::exception&) {
                 saved = false;
             }
             return SavedFileStart{profiles.last_load(), names, saved};
         },
         "Bert"},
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
             const bool saved = results.save();
             return SavedFileStart{results.last_load(), names, saved};
         },
         "Anna"},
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
             const bool saved = file.save(session);
             return SavedFileStart{file.last_load(), levels, saved};
         },
         "level0"},
        {"settings", "config/config_user.cfg.xml",
         [](const std::string& path) {
             ravel::wren::ConfigFile store;
             store.set_keep_copy(true);
             store.set_text("profiles/@last_logged", "Anna");
             store.save(path);
         },
         [&env](const std::string& path) {
             ravel::wren::ConfigFile store;
             const bool saved =
                 ravel::wren::start_user_config(store, path, env.dir.file("installed/config_user.cfg.xml"));
             return SavedFileStart{store.last_load(), store.get<std::string>("profiles/@last_logged", ""), saved};
         },
         "Anna", true},
    };
}

// The notice of a load, in placeholder words.
std::string saved_files_notice(const ravel::GuardedLoad& load)
{
    return ravel::gloam::saved_file_notice(load, {"damaged", "left in place", "missing"},
                                           {"restored", "not put back", "nothing whole"});
}

// `stale`: whole bytes of an older save (they read) with no checksum beside them. `unreadable`:
// bytes the reader refuses with a checksum that accepts them, as a later version may write.
enum class SavedFileHarm { none, missing, damaged, folder, oversized, stale, unreadable };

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
        bool stale_used; // what was read is the stale file's own content
    };
    const Case cases[] = {
        {"a missing file with a good copy", SavedFileHarm::missing, SavedFileHarm::none, true, true, true, false,
         false},
        {"a damaged file with a good copy", SavedFileHarm::damaged, SavedFileHarm::none, true, true, true, false,
         false},
        {"a folder in the file's place with a good copy", SavedFileHarm::folder, SavedFileHarm::none, true, true, true,
         false, false},
        {"an oversized file with a good copy", SavedFileHarm::oversized, SavedFileHarm::none, true, true, true, false,
         false},
        {"a damaged file and a damaged copy", SavedFileHarm::damaged, SavedFileHarm::damaged, false, true, false, true,
         false},
        {"a missing file and a damaged copy", SavedFileHarm::missing, SavedFileHarm::damaged, false, true, false, true,
         false},
        {"neither file nor copy", SavedFileHarm::missing, SavedFileHarm::missing, false, false, false, false, false},
        // No save leaves a file without its checksum beside a copy that checks and holds other
        // bytes: the file was changed from outside, and gives way to the copy.
        {"a stale file without its checksum and a good copy", SavedFileHarm::stale, SavedFileHarm::none, true, true,
         true, false, false},
        {"a stale file without its checksum and a damaged copy", SavedFileHarm::stale, SavedFileHarm::damaged, false,
         false, false, true, true},
        // A copy that checks but does not read cannot take the place of a file that reads: the
        // file is used, as one without its checksum always was, and nothing is told.
        {"a stale file without its checksum and a copy that checks but does not read", SavedFileHarm::stale,
         SavedFileHarm::unreadable, false, false, false, false, true},
    };
    testsupport::SessionFolder env;
    for (const SavedFileKind& kind : saved_file_kinds(env)) {
        const std::string path = env.dir.file(kind.file);
        const std::string copy = ravel::last_good_copy_path(path);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        const std::string nothing = kind.start(path).content;
        const std::string stale = testsupport::read_file(path);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        kind.make_good(path);
        const std::string good = testsupport::read_file(path);
        const std::string good_sum = testsupport::read_file(ravel::checksum_path(path));
        const std::string good_content = kind.start(path).content;
        ASSERT_EQ(testsupport::read_file(copy), good) << kind.name;
        ASSERT_NE(good_content, nothing) << kind.name;
        const std::string half = good.substr(0, good.size() / 2);
        const std::string oversized = oversized_form(kind, good);
        auto harm = [&](const std::string& place, SavedFileHarm how) {
            std::filesystem::remove_all(place);
            switch (how) {
            case SavedFileHarm::none:
                testsupport::write_file(place, good);
                testsupport::write_file(ravel::checksum_path(place), good_sum);
                break;
            case SavedFileHarm::missing: break;
            case SavedFileHarm::damaged: testsupport::write_file(place, half); break;
            case SavedFileHarm::folder: std::filesystem::create_directories(place + "/inside"); break;
            case SavedFileHarm::oversized: testsupport::write_file(place, oversized); break;
            case SavedFileHarm::stale:
                testsupport::write_file(place, stale);
                std::filesystem::remove(place + ".sum");
                break;
            case SavedFileHarm::unreadable: ASSERT_TRUE(ravel::save_checked_file(place, half)); break;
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
            if (c.stale_used)
                EXPECT_EQ(started.content, nothing);
            const std::string notice = saved_files_notice(started.load);
            EXPECT_EQ(!notice.empty(), c.told) << notice;
            if (c.told) {
                EXPECT_EQ(notice.find("restored") != std::string::npos, c.restored) << notice;
                EXPECT_EQ(notice.find("nothing whole") != std::string::npos, !c.restored) << notice;
            }
            if (c.copy_kept)
                EXPECT_EQ(testsupport::read_file(copy), good);
            if (c.copy_aside)
                EXPECT_EQ(testsupport::read_file(copy + ".damaged"), half);
            // Nothing is set aside where nothing was told.
            if (!c.told)
                EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
            // Whatever was harmed, the next start reads whole.
            EXPECT_EQ(kind.start(path).load.outcome, ravel::GuardedLoad::Outcome::loaded);
        }
    }
}

// Whatever lies in the place of a whole file's checksum, the file is used as it is, byte for byte:
// nothing is told, only what lay in the checksum's place is kept aside, and the quit's save works
// and writes a checksum that checks. A file with one byte changed on the disc where it still reads
// (a letter of a name) gives way to its last good copy whatever lies there, even nothing: the player
// is told as of a damaged file, the changed bytes lie aside, and the good bytes stay on the disc
// through the quit's save.
TEST(SavedFiles, AChecksumThatHoldsNoChecksumNeverCostsAWholeFileNorSavesAChangedOne)
{
    testsupport::SessionFolder env;
    for (const SavedFileKind& kind : saved_file_kinds(env)) {
        const std::string path = env.dir.file(kind.file);
        const std::string copy = ravel::last_good_copy_path(path);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        kind.make_good(path);
        const std::string good = testsupport::read_file(path);
        const std::string good_content = kind.start(path).content;
        const std::string edited = saved_files_edited_form(kind, good);
        for (const testsupport::ChecksumStateCase& state : testsupport::checksum_states) {
            for (const bool changed : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ": " + (changed ? "an edited file and " : "") + state.name);
                std::filesystem::remove_all(std::filesystem::path(path).parent_path());
                kind.make_good(path);
                ASSERT_EQ(testsupport::read_file(path), good);
                const std::string kept = testsupport::put_checksum_in_state(path, state.state);
                if (changed)
                    testsupport::write_file(path, edited);
                const SavedFileStart started = kind.start(path);
                EXPECT_EQ(started.load.outcome,
                          changed ? ravel::GuardedLoad::Outcome::restored : ravel::GuardedLoad::Outcome::loaded);
                EXPECT_EQ(started.content, good_content);
                const std::string notice = saved_files_notice(started.load);
                EXPECT_EQ(notice.find("restored") != std::string::npos, changed) << notice;
                EXPECT_EQ(testsupport::read_file(path), good);
                EXPECT_EQ(testsupport::read_file(copy), good);
                EXPECT_EQ(testsupport::describe_place(path + ".damaged"), changed ? edited : "(absent)");
                EXPECT_EQ(testsupport::describe_place(path + ".sum.damaged"),
                          testsupport::checksum_state_sets_aside(state.state) ? kept : "(absent)");
                EXPECT_TRUE(started.saved);
                EXPECT_EQ(ravel::check_file_checksum(path), ravel::ChecksumCheck::matches);
            }
        }
    }
}

// A damaged file that cannot be moved aside (a read-only save folder) stays where it is: the
// player is told so in the words for a file left in place, never that it was set aside, whether
// the previous save is used or nothing whole was left.
TEST(SavedFiles, ADamagedFileThatCouldNotBeMovedIsNotToldAsSetAside)
{
    struct Case {
        const char* name;
        bool copy_good;
        const char* ending;
    };
    const Case cases[] = {
        {"a damaged file with a good copy", true, "not put back"},
        {"a damaged file and a damaged copy", false, "nothing whole"},
    };
    testsupport::SessionFolder env;
    for (const SavedFileKind& kind : saved_file_kinds(env)) {
        const std::string path = env.dir.file(kind.file);
        const std::string folder = std::filesystem::path(path).parent_path().string();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            std::filesystem::remove_all(folder);
            kind.make_good(path);
            const std::string good = testsupport::read_file(path);
            const std::string half = good.substr(0, good.size() / 2);
            testsupport::write_file(path, half);
            if (!c.copy_good)
                testsupport::write_file(ravel::last_good_copy_path(path), half);
            std::string notice;
            {
                testsupport::ReadOnlyFolder locked(folder);
                if (!locked.holds())
                    GTEST_SKIP() << "this process may write into a read-only folder";
                notice = saved_files_notice(kind.start(path).load);
            }
            EXPECT_EQ(notice.rfind("left in place.\n\n", 0), 0u) << notice;
            EXPECT_NE(notice.find(c.ending), std::string::npos) << notice;
            EXPECT_EQ(testsupport::read_file(path), half);
            EXPECT_EQ(testsupport::read_file(ravel::last_good_copy_path(path)), c.copy_good ? good : half);
        }
    }
}

// The words of each saved file, from the game's string table and the English ones of the program:
// every file is named apart from every other (the two settings files among them), and a file left
// in place is never said to be set aside.
TEST(SavedFiles, EachSavedFileIsToldInWordsOfItsOwn)
{
    ravel::wren::XmlAttributesFile table;
    ASSERT_TRUE(table.load(testsupport::source_dir() + "/data/Data/en.xml")) << table.error();
    const std::pair<const char*, ravel::gloam::SavedFileTextSource> sources[] = {
        {"the string table",
         [&table](const ravel::gloam::SavedFileText& t) {
             // The file's keys leave out its root element, "menu".
             const std::string key = std::string(t.key).substr(std::string_view(t.key).find('/') + 1);
             return table.has(key) ? table.text(key) : std::string("(not in the table) ") + t.key;
         }},
        {"the English texts", [](const ravel::gloam::SavedFileText& t) { return std::string(t.english); }},
    };
    const ravel::gloam::SavedFileWords* words[] = {
        &ravel::gloam::players_file_words, &ravel::gloam::results_file_words, &ravel::gloam::stats_file_words,
        &ravel::gloam::game_settings_file_words, &ravel::gloam::program_settings_file_words};
    for (const auto& [source_name, source] : sources) {
        SCOPED_TRACE(source_name);
        std::set<std::string> told;
        for (const ravel::gloam::SavedFileWords* file : words) {
            const ravel::gloam::SavedFileTexts texts = ravel::gloam::saved_file_texts(*file, source);
            for (const std::string& text : {texts.damaged, texts.damaged_in_place, texts.missing}) {
                EXPECT_EQ(text.find("(not in the table)"), std::string::npos) << text;
                EXPECT_TRUE(told.insert(text).second) << "told of two files: " << text;
            }
            EXPECT_NE(texts.damaged.find("has been set aside"), std::string::npos) << texts.damaged;
            EXPECT_EQ(texts.damaged_in_place.find("has been set aside"), std::string::npos) << texts.damaged_in_place;
        }
    }
}

// A damaged file whose last good copy cannot be written back (the disc is full): the copy's content
// is what the game uses, and the player is told that it is not yet the file's, not that it was
// restored.
TEST(SavedFiles, ACopyThatCouldNotBeWrittenBackIsNotToldAsRestored)
{
    testsupport::SessionFolder env;
    for (const SavedFileKind& kind : saved_file_kinds(env)) {
        SCOPED_TRACE(kind.name);
        const std::string path = env.dir.file(kind.file);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        kind.make_good(path);
        const std::string good = testsupport::read_file(path);
        const std::string good_content = kind.start(path).content;
        testsupport::write_file(path, good.substr(0, good.size() / 2));
        platform::fs::faults::arm({.write_budget = 0});
        const SavedFileStart started = kind.start(path);
        platform::fs::faults::disarm();
        EXPECT_EQ(started.content, good_content);
        EXPECT_TRUE(started.load.put_back_failed);
        const std::string notice = saved_files_notice(started.load);
        EXPECT_NE(notice.find("not put back"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("restored"), std::string::npos) << notice;
        // With room again, the next start puts the copy back.
        const SavedFileStart again = kind.start(path);
        EXPECT_EQ(again.content, good_content);
        EXPECT_TRUE(again.saved);
    }
}

} // namespace
