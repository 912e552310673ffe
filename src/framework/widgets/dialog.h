// The framework's draggable panel: a header line, word-wrapped body lines, a
// footer line and up to two standard buttons (yes 1000, no 1001). The buttons
// are top-level siblings of the dialog in the manager, kept directly above
// it. Their presses and releases go to the dialog listener (the application
// by default); a release of either sets the dialog's result.
//
// Contract:
// - Button modes: 1 "YES" / "NO", 2 "OK" / "CANCEL", 3 one button labelled
//   with the footer (the footer line is then not drawn), anything else none.
// - Images are not owned and may be null (a plain box is drawn). Each dialog
//   has its own colour table: one built without a button image has black
//   button labels (rows 3 and 4), and that changes no other dialog.
// - Fonts are owned duplicates; missing ones are made on first use (14- and
//   12-point "Arial Unicode MS").
// - The result is kNoResult until a standard button is released.
// - WaitForResult runs the application's loop until there is a result, the
//   dialog leaves the tree or the loop ends. The dialog may be closed and
//   deleted inside that loop: the result is kept in a shared record that
//   outlives it, so the wait never reads a deleted dialog.
// - The dialog owns its buttons; destroying it takes them out of the tree too.
#pragma once

#include <memory>
#include <string>

#include "framework/widgets/button_listener.h"
#include "framework/widgets/dialog_button.h"
#include "framework/widgets/dialog_listener.h"
#include "framework/widgets/widget.h"

namespace Wren {

class Font;

class Dialog : public Widget, public ButtonListener {
public:
    static constexpr std::int32_t kNoResult = 2147483647;
    static constexpr int kYesButton = 1000;
    static constexpr int kNoButton = 1001;

    Dialog(Image* componentImage, Image* buttonImage, int id, bool modal, const std::wstring& header,
           const std::wstring& lines, const std::wstring& footer, int buttonMode);
    ~Dialog() override;

    void AttachToManager(WidgetManager* manager) override;
    void DetachFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OrderChanged() override;
    void SetColorAt(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDragged(int x, int y) override;
    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal();
    virtual int WaitForResult(bool closeWhenDone);

    // The buttons report here.
    void ButtonPressed(int buttonId) override;
    void ButtonReleased(int buttonId) override;

    void EnsureFonts();
    std::int32_t GetResult() const { return mOutcome->mResult; }

    DialogListener* mDialogListener = nullptr;
    Image* mComponentImage = nullptr;
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    std::wstring mHeader;
    std::wstring mFooter;
    std::wstring mLines;
    std::int32_t mButtonMode = 0;
    std::unique_ptr<Font> mHeaderFont;
    std::unique_ptr<Font> mLinesFont;
    std::int32_t mLinesJustification = 0;
    std::int32_t mExtraLineSpacing = 0;
    std::int32_t mButtonHeight = 24;
    std::int32_t mBackgroundLeft = 0;
    std::int32_t mBackgroundTop = 0;
    std::int32_t mBackgroundRight = 0;
    std::int32_t mBackgroundBottom = 0;
    std::int32_t mContentLeft = 24;
    std::int32_t mContentTop = 24;
    std::int32_t mContentRight = 24;
    std::int32_t mContentBottom = 24;
    std::int32_t mHeaderSpacing = 10;
    bool mDragging = false;
    std::int32_t mDragX = 0;
    std::int32_t mDragY = 0;
    std::int32_t mId = 0;
    bool mModal = false;
    std::int32_t mButtonSpacing = 8;
    std::int32_t mButtonSideMargin = 0;

private:
    // What a wait needs after the dialog may be gone.
    struct Outcome {
        std::int32_t mResult = kNoResult;
        bool mAlive = true;
    };
    std::shared_ptr<Outcome> mOutcome = std::make_shared<Outcome>();
};

} // namespace Wren
