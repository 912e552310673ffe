// The two dialogs of demo playback, framework dialogs shown modally over the game while the
// replay holds (WrenAppBase::mDemoDialogOpen):
// - "Jump To Time": an edit field for a time counted back from the end of the demo ("h:m:s",
//   "m:s" or seconds) and OK / CANCEL; OK or Return applies it (WrenAppBase::ApplyDemoJumpTime).
// - "Marker List": the demo's markers that still lie ahead, "name (hh:mm:ss)" with the time left
//   from the marker to the end; a double click on one jumps to it. One button closes.
// Each dialog owns its control and keeps it directly above itself in the widget manager, as it
// keeps its buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/dialog.h"
#include "framework/widgets/edit_listener.h"
#include "framework/widgets/list_listener.h"

namespace Wren {

class EditWidget;
class ListWidget;
class WrenAppBase;

inline constexpr int kDemoJumpDialogId = 30017;
inline constexpr int kDemoMarkerDialogId = 30018;

class DemoJumpDialog : public Dialog, public EditListener {
public:
    // `typed` is shown in the field, all of it selected.
    DemoJumpDialog(WrenAppBase& app, const std::string& typed);
    ~DemoJumpDialog() override;

    void AttachToManager(WidgetManager* manager) override;
    void DetachFromManager(WidgetManager* manager) override;
    void OrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void ButtonReleased(int buttonId) override;
    void EditTextEntered(int editId, const std::wstring& text) override;

    EditWidget& Edit() { return *mEdit; }

private:
    WrenAppBase& mApp;
    std::unique_ptr<EditWidget> mEdit;
};

class DemoMarkerDialog : public Dialog, public ListListener {
public:
    // Lists the markers of `app`'s demo that lie after the current update.
    explicit DemoMarkerDialog(WrenAppBase& app);
    ~DemoMarkerDialog() override;

    void AttachToManager(WidgetManager* manager) override;
    void DetachFromManager(WidgetManager* manager) override;
    void OrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void ListClicked(int listId, int line, int clickCount) override;

    ListWidget& List() { return *mList; }
    // The update of each listed line.
    const std::vector<std::int32_t>& LineUpdates() const { return mUpdates; }

private:
    WrenAppBase& mApp;
    std::unique_ptr<ListWidget> mList;
    std::vector<std::int32_t> mUpdates;
};

// The text of a marker's line: its name and the time from it to the end of the demo.
std::wstring DemoMarkerLine(const std::string& name, std::int64_t millisecondsLeft);

} // namespace Wren
