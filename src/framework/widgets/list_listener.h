// Receiver of a list's clicks, closing and highlight changes; empty by default.
#pragma once

namespace Wren {

class ListListener {
public:
    // A press on a highlighted line (any button) with the click count.
    virtual void ListClicked(int listId, int line, int clickCount)
    {
        (void)listId;
        (void)line;
        (void)clickCount;
    }
    // The list left the widget manager.
    virtual void ListClosed(int listId) { (void)listId; }
    // The highlighted line changed; -1 means none.
    virtual void ListHighlightChanged(int listId, int oldLine, int newLine)
    {
        (void)listId;
        (void)oldLine;
        (void)newLine;
    }

protected:
    ~ListListener() = default;
};

} // namespace Wren
