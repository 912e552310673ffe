// A skinned one-line text field: a framework edit widget added to a parent widget container,
// placed and coloured from the skin under its name, reporting changes to its owner through a
// handler.
//
// It reads "<name>/font" (a copy becomes the field's font), the image resource "<name>" as its
// background, and the colours "<name>/background" and "/border" (only without a background image;
// with one both stay transparent), "/text", "/hilite" and "/hilite_text". Its changed handler runs
// once per update step in which the text differs from the text of the previous step, whatever
// changed it (typing, pasting, set_text); a handler that sets the text it sees ends there.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/widgets/edit_listener.h"
#include "framework/widgets/edit_widget.h"

namespace ravel::wren {

namespace impl {

// The edit boxes' one listener: keys go through the box's allow_key; characters and texts are
// allowed; Return does nothing.
class EBListener : public Wren::EditListener {
public:
    bool AllowKey(int editId, int keyCode) override;
};

} // namespace impl

class EditBox : public Wren::EditWidget {
public:
    EditBox(Wren::WidgetContainer* parent, const std::string& name);
    ~EditBox() override;

    void Update() override;
    void Draw(Wren::Graphics* g) override;

    // Asked before the field processes a key that is not a character; true by default.
    virtual bool allow_key(int key);

    // Replaces the text with the view at its start; the handler hears of it at the next update.
    void set_text(const std::wstring& text);
    const std::wstring& text() const { return mText; }
    void set_max_text_width(int pixels);
    void connect_edit_handler(std::function<void()> handler);
    const std::string& name() const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_;
};

} // namespace ravel::wren
