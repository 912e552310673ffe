/*
 * Tests the mini-game base's pausing, play-time accounting and cursor requests, and the shared
 * mini-game random generator. CountingGame counts each on_update step and records the cursor state
 * seen inside it, so a test can tell whether update reached the step. The tests expect pauses to
 * nest, so two pauses need two resumes. They also expect a resume with no pause to leave the count
 * at zero.
 */
#include <gtest/gtest.h>

#include "logic/random.h"
#include "wren/mini_game.h"
#include "wren/mini_game_random.h"

namespace {

using ravel::wren::MiniGameBase;

// Counts its steps and asks for the hand pointer from a press.
class CountingGame : public MiniGameBase {
public:
    void create(std::shared_ptr<ravel::wren::MiniGameSettingsBase>) override {}
    void reset() override {}
    void draw(Wren::Graphics&) override {}
    void on_left_press() override { set_cursor_state(cursor_dragging); }
    void on_left_release() override {}
    void on_right_press() override {}
    void on_right_release() override {}
    bool is_finished() override { return false; }

    int steps = 0;
    int state_seen_in_step = -1;

protected:
    void on_update(float) override
    {
        ++steps;
        // Recorded so the test can check that a press's cursor request was cleared before the step
        // ran.
        state_seen_in_step = cursor_state();
    }
};

TEST(MiniGameBase, PauseIsCountedAndUpdateWhilePausedChangesNothing)
{
    CountingGame game;
    // The first update runs one step and adds 0.5 to play time.
    game.update(0.5f);
    game.on_left_press();
    game.pause();
    // Two pauses and one resume leave the game still paused.
    game.pause();
    game.resume();
    EXPECT_TRUE(game.is_paused());
    // Updating while paused runs no step, adds no time and keeps the dragging request from the
    // press.
    game.update(1.0f);
    EXPECT_EQ(game.steps, 1);
    EXPECT_FLOAT_EQ(game.play_time(), 0.5f);
    EXPECT_EQ(game.cursor_state(), MiniGameBase::cursor_dragging);

    game.resume();
    EXPECT_FALSE(game.is_paused());
    // Play time becomes 0.5 + 0.25 = 0.75 once the second resume unpauses.
    game.update(0.25f);
    EXPECT_EQ(game.steps, 2);
    EXPECT_FLOAT_EQ(game.play_time(), 0.75f);
    // The press's request lasted until this update, which cleared it before the step.
    EXPECT_EQ(game.state_seen_in_step, MiniGameBase::cursor_none);
}

TEST(MiniGameBase, AnUnpairedResumeNeverLetsALaterPauseBeIgnored)
{
    CountingGame game;
    // The unpaired resume leaves the count at 0 rather than below it, so the next pause takes
    // effect.
    game.resume();
    EXPECT_EQ(game.pause_count(), 0);
    game.pause();
    EXPECT_TRUE(game.is_paused());
    game.update(1.0f);
    EXPECT_EQ(game.steps, 0);
}

TEST(MiniGameRandom, DrawsTheSameSequenceAsTheLogicGeneratorAndNeverDividesByZero)
{
    auto& generator = ravel::wren::mini_game_random();
    generator.seed(12345);
    ravel::gloam::logic::Random logic(12345);
    for (int i = 0; i < 100; ++i) {
        std::int32_t r = generator.next();
        EXPECT_EQ(r, logic.next());
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 32767);
    }
    // index with a range of 0 or less gives 0.
    EXPECT_EQ(generator.index(0), 0);
    EXPECT_EQ(generator.index(-3), 0);

    // The uniform value reaches both ends: find seeds whose first draw is 0 and 32767.
    bool low = false, high = false;
    // The loop stops early once both ends have been seen, or after 200000 seeds.
    for (std::uint32_t seed = 0; seed < 200000 && !(low && high); ++seed) {
        ravel::wren::MiniGameRandom probe;
        probe.seed(seed);
        float v = probe.uniform(2.0f, 4.0f);
        low = low || v == 2.0f;
        high = high || v == 4.0f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

} // namespace
