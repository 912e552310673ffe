// Push effects drawn by hand: a 20 x 10 dialog of one picture that appears with its own effect (a
// member), its base screen, and one frame of the effect drawn onto a white 64 x 48 target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/screens/basic_screen.h"
#include "screens_fixture.h"

namespace guitest {

template <class Effect>
struct EffectDialog : ravel::gloam::gui::BasicModalScreen {
    template <class... Args>
    EffectDialog(ravel::gloam::gui::ScreenSystem* system, Wren::Image* picture, Args&&... args)
        : BasicModalScreen(system, ""), effect(this, std::forward<Args>(args)...)
    {
        control().set_background(picture);
        control().set_dimensions({20, 10});
    }
    ravel::wren::PushScreenEffect* create_push_effect() override { return &effect; }
    Effect effect;
};

inline std::uint32_t pixel(Wren::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.mWidth + x]; }
inline int green(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
inline int red(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }

template <class Effect>
class PushEffectTest : public GameScreens {
protected:
    // The screens, the base screen and the dialog pushed on it as a modal screen, one update.
    template <class... Args>
    void push_dialog(Args&&... args)
    {
        start_screens();
        picture = add_image("picture", 20, 10, 0xFFFF0000u);
        base = std::make_unique<ravel::gloam::gui::BasicScreen>(screens.get(), "");
        dialog = std::make_unique<EffectDialog<Effect>>(screens.get(), picture, std::forward<Args>(args)...);
        screens->push_screen(base.get());
        screens->push_modal_screen(dialog.get());
        screens->update();
    }
    // One drawn frame of the effect onto a white 64 x 48 target, the graphics moved by (dx, dy).
    Wren::MemoryImage& draw(float dx = 0, float dy = 0)
    {
        target = std::make_unique<Wren::MemoryImage>();
        target->Create(64, 48);
        std::uint32_t* bits = target->GetBits();
        for (int i = 0; i < 64 * 48; ++i)
            bits[i] = 0xFFFFFFFFu;
        Wren::Graphics g(target.get());
        g.mTranslateX = dx;
        g.mTranslateY = dy;
        dialog->effect_control().draw(g);
        return *target;
    }
    // Drawn frames until the effect ends (100 at most); answers their number.
    int run_to_end()
    {
        int steps = 0;
        for (; dialog->push_effect() != nullptr && steps < 100; ++steps) {
            draw();
            screens->update();
        }
        return steps;
    }
    void drop_dialog()
    {
        dialog.reset();
        base.reset();
    }
    void TearDown() override
    {
        drop_dialog();
        GameScreens::TearDown();
    }

    Wren::MemoryImage* picture = nullptr;
    std::unique_ptr<ravel::gloam::gui::BasicScreen> base;
    std::unique_ptr<EffectDialog<Effect>> dialog;
    std::unique_ptr<Wren::MemoryImage> target;
};

} // namespace guitest
