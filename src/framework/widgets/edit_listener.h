// What an edit field asks and tells its owner. Every question is allowed and
// Return is ignored by default.
#pragma once

#include <string>

namespace Wren {

class EditListener {
public:
    // Return was pressed in the field.
    virtual void EditTextEntered(int editId, const std::wstring& text)
    {
        (void)editId;
        (void)text;
    }
    // Asked before a key press is processed.
    virtual bool AllowKey(int editId, int keyCode)
    {
        (void)editId;
        (void)keyCode;
        return true;
    }
    // Asked before a character is inserted (typed or pasted).
    virtual bool AllowChar(int editId, wchar_t character)
    {
        (void)editId;
        (void)character;
        return true;
    }
    // Asked after every edit with the new text; false undoes the edit.
    virtual bool AllowText(int editId, const std::wstring& text)
    {
        (void)editId;
        (void)text;
        return true;
    }

protected:
    ~EditListener() = default;
};

} // namespace Wren
