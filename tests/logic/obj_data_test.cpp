/*
 * Tests the object-description catalogue. sample_catalogue builds one description of each kind
 * (static, animated, compound and dynamic), plus one static object whose presentation file is not
 * in the catalogue. The tests cover key matching through presentations, the chosen presentation
 * names, the catalogue queries and the light-source hint. AttributesFake stands in for a parsed
 * file of attribute paths, which AnimatedObjData reads its states from. The last tests pin the
 * exact bytes of AnimStates in a headerless framed stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "base/log.h"
#include "logic/obj_data.h"
#include "logic_test_support.h"
#include "support/process_log.h"

using namespace ravel::gloam::logic;
using namespace logic_test;

namespace {

// A map of attribute paths: has reports whether a path is present, and text returns an empty
// string for a path that is not.
class AttributesFake : public AttributeSource {
public:
    AttributesFake(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}
    bool has(const std::string& path) const override { return values_.count(path) != 0; }
    std::string text(const std::string& path) const override
    {
        const auto it = values_.find(path);
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> values_;
};

KeysHolder keys_of(std::initializer_list<const char*> names)
{
    KeysHolder keys;
    for (const char* n : names)
        keys.add(n);
    return keys;
}

// The title defaults to empty, so only cup.png and tock.png get titles.
void add_presentation(ObjsDataManager& c, const std::string& file, std::initializer_list<const char*> keys,
                      const std::string& title = "")
{
    boost::shared_ptr<PresentationData> p(new PresentationData());
    p->file_name = file;
    p->keys = keys_of(keys);
    p->title_key = title;
    c.add_presentation(p);
}

// static "cup" (cup.png: keys china, kitchen; title t_cup), static "ghost" (ghost.png, not in
// the catalogue), animated "clock" (tick.png, tock.png: key time), compound "lamp" (lamp.png, then
// parts wick.png and lit.png: key light), dynamic "door".
ObjsDataManager sample_catalogue()
{
    // Presentations are added first, and ghost.png is left out so that the ghost object points at
    // a missing presentation.
    ObjsDataManager c;
    add_presentation(c, "cup.png", {"china", "kitchen"}, "t_cup");
    add_presentation(c, "tick.png", {});
    add_presentation(c, "tock.png", {"time"}, "t_clock");
    add_presentation(c, "lamp.png", {});
    add_presentation(c, "wick.png", {});
    add_presentation(c, "lit.png", {"light"});

    boost::shared_ptr<StaticObjData> cup(new StaticObjData());
    cup->set_names("cup", "cup.png");
    cup->group = "Kitchen";
    cup->randomable = true;
    c.add_obj_data(cup);

    boost::shared_ptr<StaticObjData> ghost(new StaticObjData());
    ghost->set_names("ghost", "ghost.png");
    ghost->group = "Others";
    ghost->item = true;
    ghost->randomable = true;
    c.add_obj_data(ghost);

    boost::shared_ptr<AnimatedObjData> clock(new AnimatedObjData());
    clock->name = "clock";
    clock->group = "Kitchen";
    // The clock starts on tick.png, which has no keys, while its second state's tock.png carries
    // "time".
    clock->states.states.resize(2);
    clock->states.states[0].presentation = "tick.png";
    clock->states.states[1].presentation = "tock.png";
    clock->states.index = 0;
    c.add_obj_data(clock);

    boost::shared_ptr<CompoundObjData> lamp(new CompoundObjData());
    lamp->name = "lamp";
    lamp->group = "Hall";
    lamp->presentation = "lamp.png";
    // Each part is a pair of part name and presentation file, and only the second part's lit.png
    // carries "light".
    lamp->parts = {{"wick", "wick.png"}, {"oil", "lit.png"}};
    c.add_obj_data(lamp);

    boost::shared_ptr<DynamicObjData> door(new DynamicObjData());
    door->name = "door";
    door->group = "Hall";
    // The door's states are added by presentation; their files are not in the catalogue.
    door->add_state_presentation("closed.png");
    door->add_state_presentation("open.png");
    c.add_obj_data(door);
    return c;
}

std::vector<std::string> names(const ObjsDataManager::ObjDataList& list)
{
    std::vector<std::string> out;
    for (const auto& o : list)
        out.push_back(o->name);
    return out;
}

} // namespace

TEST(ObjData, KeysPerKind)
{
    const ObjsDataManager c = sample_catalogue();
    const auto cup = c.obj_data("cup");
    // An empty key set matches cup because its presentation exists; a superset such as china plus
    // hall does not.
    EXPECT_TRUE(cup->contain_keys(c, KeysHolder()));
    EXPECT_TRUE(cup->contain_keys(c, keys_of({"china"})));
    EXPECT_TRUE(cup->contain_keys(c, keys_of({"china", "kitchen"})));
    EXPECT_FALSE(cup->contain_keys(c, keys_of({"china", "hall"})));
    // A missing presentation fails even the empty key set.
    EXPECT_FALSE(c.obj_data("ghost")->contain_keys(c, KeysHolder()));     // presentation not in the catalogue
    // The clock matches "time" although its current state shows tick.png.
    EXPECT_TRUE(c.obj_data("clock")->contain_keys(c, keys_of({"time"}))); // any state
    EXPECT_TRUE(c.obj_data("lamp")->contain_keys(c, keys_of({"light"}))); // a part
    EXPECT_FALSE(c.obj_data("door")->contain_keys(c, KeysHolder()));      // never
}

// A dynamic description's diagnostic is text: its flags are the digits 0 and 1, never the bytes,
// so that the log holds no NUL and no control character.
TEST(ObjData, TheDiagnosticOfADynamicDescriptionIsText)
{
    const ObjsDataManager c = sample_catalogue();
    const testsupport::ProcessLogTail tail;
    EXPECT_FALSE(c.obj_data("door")->contain_keys(c, keys_of({"brass"})));
    // Flushing before reading the tail makes the buffered log lines show up in the captured text.
    ravel::LogFileBuf::flush_all();
    const std::string text = tail.text();
    EXPECT_NE(text.find("DynamicObjData::contain_keys\n"), std::string::npos) << text;
    EXPECT_NE(text.find("door\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Hall\n"), std::string::npos) << text;
    // Each character must be a newline or at least 0x20, which rules out NUL and other control
    // characters.
    for (const char ch : text)
        EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << static_cast<int>(ch);
    // Neither an item nor randomable (the lines after the first are indented).
    std::string lines = text;
    // Dropping the spaces removes the indentation, so the two flags show up as lines "0" right
    // after the name and group.
    lines.erase(std::remove(lines.begin(), lines.end(), ' '), lines.end());
    EXPECT_NE(lines.find("door\nHall\n0\n0\n"), std::string::npos) << text;
}

TEST(ObjData, PresentationNames)
{
    const ObjsDataManager c = sample_catalogue();
    // A compound's presentation is that of its last part, lit.png, while the full list gives the
    // object's own file and then each part in order.
    EXPECT_EQ(c.obj_data("lamp")->presentation_name(), "lit.png");
    EXPECT_EQ(c.obj_data("lamp")->presentation_names(), (std::vector<std::string>{"lamp.png", "wick.png", "lit.png"}));
    // The door reports the presentation of its last added state, and the clock that of its state
    // at index 0.
    EXPECT_EQ(c.obj_data("door")->presentation_name(), "open.png");
    EXPECT_EQ(c.obj_data("door")->presentation_names(), (std::vector<std::string>{"closed.png", "open.png"}));
    EXPECT_EQ(c.obj_data("clock")->presentation_name(), "tick.png");
    EXPECT_EQ(c.obj_data("clock")->presentation_names(), (std::vector<std::string>{"tick.png", "tock.png"}));
    EXPECT_EQ(c.obj_data("cup")->presentation_names(), (std::vector<std::string>{"cup.png"}));

    EXPECT_TRUE(CompoundObjData().presentation_name().empty());
    EXPECT_TRUE(DynamicObjData().presentation_name().empty());
    // With no parts, no states, or a state index of -1, the presentation name is empty.
    EXPECT_TRUE(AnimatedObjData().presentation_name().empty()); // index -1
}

TEST(ObjsDataManager, Queries)
{
    const ObjsDataManager c = sample_catalogue();
    EXPECT_EQ(names(c.accepting(keys_of({"china"}), false, false)), (std::vector<std::string>{"cup"}));
    // Results are ordered by name; the door is absent because a dynamic description never matches,
    // and the ghost because its presentation is missing.
    EXPECT_EQ(names(c.accepting(KeysHolder(), false, false)), (std::vector<std::string>{"clock", "cup", "lamp"}));
    // With the first flag set, only cup of the three remains.
    EXPECT_EQ(names(c.accepting(KeysHolder(), true, false)), (std::vector<std::string>{"cup"}));
    EXPECT_EQ(names(c.objs_with_title("t_cup", true, true)), (std::vector<std::string>{"cup"}));
    // Titles are looked up through the current presentation, and tick.png has none, so t_clock on
    // tock.png is not found.
    EXPECT_TRUE(c.objs_with_title("t_clock", false, false).empty()); // clock shows tick.png now
    EXPECT_EQ(names(c.objs_with_presentation("ghost.png", true, false)), (std::vector<std::string>{"ghost"}));
    // With the last flag also set, the ghost is dropped.
    EXPECT_TRUE(c.objs_with_presentation("ghost.png", true, true).empty());
    // The door comes before the lamp although the lamp was added first, since results are sorted
    // by name.
    EXPECT_EQ(names(c.objs_of_group("Hall")), (std::vector<std::string>{"door", "lamp"}));
    EXPECT_EQ(names(c.objs_of_kind(ObjData::animated_kind)), (std::vector<std::string>{"clock"}));
    EXPECT_EQ(c.group_names(), (std::set<std::string>{"Hall", "Kitchen", "Others"}));

    EXPECT_FALSE(c.obj_data("nothing"));
    EXPECT_FALSE(c.has_obj_data("nothing"));
    EXPECT_TRUE(c.has_presentation("lit.png"));
    EXPECT_FALSE(c.has_shadow("s"));
    // A copy shares the underlying storage, so the shadow added through it is visible in the
    // original.
    ObjsDataManager shared = c; // copies share the data
    boost::shared_ptr<ShadowData> s(new ShadowData());
    s->file_name = "s";
    shared.add_shadow(s);
    EXPECT_TRUE(c.has_shadow("s"));
    ASSERT_EQ(c.shadows().size(), 1u);
}

TEST(ObjsDataManager, LightSourceHint)
{
    ObjsDataManager c = sample_catalogue();
    // lamp2 has one part whose presentation burns once a "spark" object lights it.
    add_presentation(c, "candle_lit.png", {});
    // light_source starts empty and has to be created before the turn-on key can be set.
    c.presentation("candle_lit.png")->light_source.reset(new PresentationData::LightSource());
    c.presentation("candle_lit.png")->light_source->turn_on_obj_key = "spark";
    add_presentation(c, "flint.png", {"spark"});
    boost::shared_ptr<CompoundObjData> lamp(new CompoundObjData());
    lamp->name = "lamp2";
    lamp->presentation = "stand.png";
    lamp->parts = {{"candle", "candle_lit.png"}};
    c.add_obj_data(lamp);
    boost::shared_ptr<StaticObjData> flint(new StaticObjData());
    flint->set_names("flint", "flint.png");
    c.add_obj_data(flint);

    // The hint names the part whose presentation lights up, its compound object, that object's own
    // presentation, the part's lit presentation, and the object whose presentation carries the
    // turn-on key "spark".
    const auto& hint = c.light_source_hint();
    EXPECT_EQ(hint.candle_item, "candle");
    EXPECT_EQ(hint.lamp_obj, "lamp2");
    EXPECT_EQ(hint.match_item, "flint");
    EXPECT_EQ(hint.lamp_presentation, "stand.png");
    EXPECT_EQ(hint.lit_presentation, "candle_lit.png");
}

TEST(AnimatedObjData, LoadStates)
{
    AnimatedObjData clock;
    // Paths are the prefix, then stateN, then the attribute; state2 is absent, so state3 is never
    // reached.
    const AttributesFake file({
        {"obj/state0/presentation/@file_name", "a.png"},
        {"obj/state0/animation/@file_name", "a.anim"},
        {"obj/state0/@animation_time", "1.5"},
        {"obj/state0/@obj_new_name", "chick"},
        {"obj/state0/@obj_new_position_delta", "12;-7"},
        {"obj/state0/@obj_new_limitation", "disable_parent"},
        {"obj/state1/presentation/@file_name", "b.png"},
        {"obj/state3/presentation/@file_name", "unreachable.png"},
    });
    // Loading stops at the first missing state, which leaves two states, with the index set to 0.
    ASSERT_TRUE(clock.load_states(file, "obj"));
    EXPECT_EQ(clock.states.index, 0);
    ASSERT_EQ(clock.states.states.size(), 2u);
    const AnimState& s0 = clock.states.states[0];
    EXPECT_EQ(s0.animation_file_name, "a.anim");
    EXPECT_EQ(s0.animation_time, 1.5f);
    EXPECT_EQ(s0.obj_new_name, "chick");
    // The position delta is read from two numbers separated by a semicolon.
    EXPECT_EQ(s0.obj_new_position_delta, Vector2f(12, -7));
    EXPECT_EQ(s0.obj_new_limitation, 1);
    // Attributes that are absent keep their defaults: empty strings, zero time, zero delta and
    // limitation 0.
    EXPECT_EQ(clock.states.states[1], (AnimState{"b.png", "", 0.0f, "", Vector2f(), 0}));

    // A state without a presentation file ends loading, and with none loaded the call returns
    // false and clears any earlier states.
    EXPECT_FALSE(clock.load_states(AttributesFake({{"obj/state0/@animation_time", "2"}}), "obj"));
    EXPECT_TRUE(clock.states.states.empty());

    const AttributesFake bad(
        {{"obj/state0/presentation/@file_name", "a.png"}, {"obj/state0/@obj_new_limitation", "Disable_parent"}});
    // The limitation word is matched case-sensitively, so "Disable_parent" throws.
    EXPECT_THROW(clock.load_states(bad, "obj"), std::runtime_error);
}

TEST(AnimatedObjData, LimitationWords)
{
    EXPECT_EQ(limitation_from_str("none"), 0);
    EXPECT_EQ(limitation_from_str("disable_parent"), 1);
    // Case changes, the empty word and a space in place of the underscore are all rejected, each
    // with a message naming the word.
    for (const char* word : {"None", "", "disable parent"}) {
        try {
            limitation_from_str(word);
            ADD_FAILURE() << word;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Wrong limitation: ") + word);
        }
    }
}

TEST(AnimStates, AdvanceAndStreamForm)
{
    AnimStates states;
    states.states.resize(3);
    states.states[1].presentation = "p";
    states.states[1].animation_time = 0.1f;
    states.states[1].obj_new_position_delta = Vector2f(1, 2);
    states.states[2].obj_new_limitation = 1;
    states.index = 1;
    // The index moves to the next state and wraps from the last, so from 1 it goes to 2 and then
    // to 0.
    states.advance();
    EXPECT_EQ(states.index, 2);
    states.advance();
    EXPECT_EQ(states.index, 0);

    const std::string bytes = write_bytes([&](ravel::io::OStream& os) { states.write(os); });
    AnimStates back;
    // The five states already present are replaced by the three that were read, not merged.
    back.states.resize(5);
    read_bytes(bytes, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_EQ(back.states, states.states);
    EXPECT_EQ(back.index, 0);
    // Swapping in a count of 0x01000000 with too few bytes behind it raises Failure.
    EXPECT_THROW(read_bytes(u8(0) + u32(0x01000000) + bytes.substr(5), [&](ravel::io::IStream& is) { back.read(is); }),
                 ravel::io::Failure);
}

// The saved games carry exactly this layout.
TEST(AnimStates, AnimationStatesHaveTheirExactBytes)
{
    AnimStates states;
    AnimState s;
    s.presentation = "p";
    s.animation_file_name = "anim";
    s.animation_time = 1.5f;
    s.obj_new_name = "new";
    s.obj_new_position_delta = Vector2f(-2, 3);
    s.obj_new_limitation = 1;
    states.states = {s, AnimState()};
    states.index = 1;

    // Each state is a zero byte, the presentation, the animation file, the time as f32, the new
    // name, the delta as two f32 and the limitation as i32.
    const std::string state_bytes = u8(0) + str("p") + str("anim") + f32(1.5f) + str("new") + f32(-2) + f32(3) + i32(1);
    const std::string empty_state = u8(0) + str("") + str("") + f32(0) + str("") + f32(0) + f32(0) + i32(0);
    // The whole record is a zero byte, the state count as u32, each state, and finally the current
    // index as i32.
    const std::string expected = u8(0) + u32(2) + state_bytes + empty_state + i32(1);
    EXPECT_EQ(write_bytes([&](ravel::io::OStream& os) { states.write(os); }), expected);

    AnimStates back;
    read_bytes(expected, [&](ravel::io::IStream& is) {
        back.read(is);
        EXPECT_TRUE(is.good());
    });
    EXPECT_EQ(back.states, states.states);
    EXPECT_EQ(back.index, 1);
}
