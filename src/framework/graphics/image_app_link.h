// How memory images reach the application object they are registered with.
//
// Every memory image registers with its application (Wren::WrenAppBase) and asks it for the
// display's pixel format, the 3-D flag and texture release. The application object installs a
// link (SetImageAppLink) that forwards these calls to itself; while none is installed, images
// are not registered, the display counts as a 2-D 32-bit one (8 bits per channel at 16, 8, 0) and
// there are no textures to drop.
#pragma once

namespace Wren {

class MemoryImage;
class NativeDisplay;
class WrenAppBase;

class ImageAppLink {
public:
    virtual ~ImageAppLink() = default;
    // The process's application object (Wren::gAppBase).
    virtual WrenAppBase* GetDefaultApp() = 0;
    // Add to / remove from the application's image set under the display lock; removal also drops
    // the image's textures.
    virtual void RegisterMemoryImage(WrenAppBase* app, MemoryImage* image) = 0;
    virtual void UnregisterMemoryImage(WrenAppBase* app, MemoryImage* image) = 0;
    // Drop the image's Direct3D textures (WrenAppBase::ReleaseImageFromDisplay).
    virtual void ReleaseImageFromDisplay(WrenAppBase* app, MemoryImage* image) = 0;
    virtual bool Is3DAccelerated(WrenAppBase* app) = 0;
    // The display's pixel format, or none when there is no display yet.
    virtual const NativeDisplay* GetNativeDisplay(WrenAppBase* app) = 0;
    // Raise the application's flag that shared images wait to be cleaned up.
    virtual void SetSharedImagesDirty(WrenAppBase* app) = 0;
    // The lock under which shared-image reference counts change (the application's display
    // lock); none by default.
    virtual void EnterSharedImageLock(WrenAppBase*) {}
    virtual void LeaveSharedImageLock(WrenAppBase*) {}
};

// Installs the link (none to remove it); returns the previous one.
ImageAppLink* SetImageAppLink(ImageAppLink* link);
ImageAppLink* GetImageAppLink();

// The display format used when no application display is available: 32 bits, 8 per channel.
const NativeDisplay& GetDefaultNativeDisplay();

} // namespace Wren
