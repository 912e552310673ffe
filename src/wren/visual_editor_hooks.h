// The on-screen property editor as the application's editor hooks (wren/app.h): the application
// makes these by default, so Ctrl+H and F9 reach the editor (wren/visual_property_editor.h) and a
// shown overlay keeps input from the screens.
#pragma once

#include <memory>

#include "wren/app.h"
#include "wren/visual_property_editor.h"

namespace ravel::wren {

class VisualEditorHooks : public AppEditorHooks {
public:
    explicit VisualEditorHooks(std::unique_ptr<EditorHost> host = nullptr) : editor_(std::move(host)) {}

    void start(App& /*app*/, bool use_visual_holders) override { editor_.start(use_visual_holders); }
    bool takes_input() override { return editor_.takes_input(); }
    void on_f9(App& /*app*/) override { editor_.on_f9(); }
    void on_ctrl_h(App& /*app*/) override { editor_.on_ctrl_h(); }
    void stop(App& /*app*/) override { editor_.stop(); }

    VisualPropertyEditor& editor() { return editor_; }

private:
    VisualPropertyEditor editor_;
};

} // namespace ravel::wren
