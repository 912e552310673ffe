#include <gtest/gtest.h>

#include "fake_app_link.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"

using Wren::MemoryImage;
using Wren::SharedImage;
using Wren::SharedImageRef;

TEST(SharedImageRef, CountsSharedEntriesAndFlagsTheLastRelease)
{
    gfxtest::FakeAppLink link;
    MemoryImage image;
    SharedImage entry;
    entry.mImage = &image;
    {
        SharedImageRef a(&entry);
        EXPECT_EQ(entry.mRefCount, 1);
        SharedImageRef b(a);
        EXPECT_EQ(entry.mRefCount, 2);
        EXPECT_EQ(b.GetImage(), &image);
        EXPECT_EQ(b.GetSharedImage(), &image);
        b.Release();
        EXPECT_EQ(entry.mRefCount, 1);
        EXPECT_EQ(link.dirtyCount, 0);
        SharedImageRef c;
        c = a; // assignment shares the entry too
        EXPECT_EQ(entry.mRefCount, 2);
        c = static_cast<SharedImage*>(nullptr);
        EXPECT_EQ(entry.mRefCount, 1);
    }
    // The last reference went: the application is told, the image is not deleted here.
    EXPECT_EQ(entry.mRefCount, 0);
    EXPECT_EQ(link.dirtyCount, 1);
    EXPECT_EQ(image.mWidth, 0);
}

TEST(SharedImageRef, OwnershipOfUnsharedImages)
{
    gfxtest::FakeAppLink link;
    auto* owned = new MemoryImage;
    SharedImageRef a;
    a.mOwnsUnshared = true;
    a = owned;
    EXPECT_EQ(a.GetImage(), owned);
    EXPECT_EQ(a.GetSharedImage(), nullptr);
    {
        SharedImageRef copy(a); // a copy never owns
        EXPECT_FALSE(copy.mOwnsUnshared);
        EXPECT_EQ(copy.GetImage(), owned);
    }
    EXPECT_EQ(link.registered.count(owned), 1u); // still alive after the copy let go
    a = owned;                                   // assigning the held image again keeps it
    EXPECT_EQ(link.registered.count(owned), 1u);
    auto* second = new MemoryImage;
    a = second; // owning reference deletes the old image and owns the new one
    EXPECT_EQ(link.registered.count(owned), 0u);
    EXPECT_TRUE(a.mOwnsUnshared);
    a.Release();
    EXPECT_EQ(link.registered.count(second), 0u);
    EXPECT_EQ(a.GetImage(), nullptr);
}
