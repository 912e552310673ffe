// A stand-in application link that records what memory images ask of their application.
#pragma once

#include <set>

#include "framework/graphics/image_app_link.h"
#include "framework/graphics/native_display.h"

namespace gfxtest {

// Installs itself as the current image app link while it lives and turns every callback into a
// field change tests can read back: registrations go into a set, other calls bump counters, and
// the 3D and display queries answer from public fields.
class FakeAppLink : public Wren::ImageAppLink {
public:
    std::set<Wren::MemoryImage*> registered;
    int unregisterCount = 0;
    int releasedFromDisplay = 0;
    int dirtyCount = 0;
    bool is3D = false;
    Wren::NativeDisplay display;
    // This object's own address, returned by GetDefaultApp only as a non-null identity that tests
    // can compare with lastApp.
    Wren::WrenAppBase* app = reinterpret_cast<Wren::WrenAppBase*>(this);
    Wren::WrenAppBase* lastApp = nullptr;

    // The previously installed link is saved and the destructor puts it back, so overlapping
    // instances must be destroyed in reverse order of creation.
    FakeAppLink() { previous = Wren::SetImageAppLink(this); }
    ~FakeAppLink() override { Wren::SetImageAppLink(previous); }

    Wren::WrenAppBase* GetDefaultApp() override { return app; }
    void RegisterMemoryImage(Wren::WrenAppBase* a, Wren::MemoryImage* image) override
    {
        lastApp = a;
        registered.insert(image);
    }
    void UnregisterMemoryImage(Wren::WrenAppBase*, Wren::MemoryImage* image) override
    {
        ++unregisterCount;
        registered.erase(image);
    }
    void ReleaseImageFromDisplay(Wren::WrenAppBase*, Wren::MemoryImage*) override { ++releasedFromDisplay; }
    bool Is3DAccelerated(Wren::WrenAppBase*) override { return is3D; }
    const Wren::NativeDisplay* GetNativeDisplay(Wren::WrenAppBase*) override { return &display; }
    void SetSharedImagesDirty(Wren::WrenAppBase*) override { ++dirtyCount; }

private:
    Wren::ImageAppLink* previous = nullptr;
};

} // namespace gfxtest
