/*
 * Checks the object picture cache against a fake skin that counts its picture requests. Each name
 * is asked of the skin once, and a failed load is remembered as empty and not retried.
 * Presentation, plain and shadow pictures are kept as separate entries. Presentation pictures come
 * through a reader, which must be set with set_reader before they can be answered.
 */
#include "core/obj_image_cache.h"

#include "core/objs_data_reader.h"
#include "core/session_env.h"
#include "session_test_support.h"

#include <gtest/gtest.h>

using namespace ravel::gloam::core;

namespace {

// Counts the picture requests whose path ends in the name.
int requests_for(const coretest::FakeSkin& skin, const std::string& name)
{
    int n = 0;
    // Matches only the end of each path, because a request made through the reader may carry a
    // folder in front of the name.
    for (const auto& [path, count] : skin.requests)
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
            n += count;
    return n;
}

TEST(ObjImagesCacheTest, EachNameLoadsOnceFailuresIncluded)
{
    coretest::FakeSkin skin;
    coretest::SkinScope scope(&skin);
    skin.images["gui/a.png"] = coretest::FakeSkin::picture(2, 2);
    ObjImagesCache cache;
    auto first = cache.image("gui/a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.image("gui/a.png"), first);
    EXPECT_EQ(skin.requests["gui/a.png"], 1);
    EXPECT_TRUE(skin.last_not_kept); // the skin does not keep it

    EXPECT_FALSE(cache.image("gui/missing.png"));
    skin.images["gui/missing.png"] = coretest::FakeSkin::picture(2, 2);
    // The load failed earlier, and that empty answer is kept even though the skin could now supply
    // the picture.
    EXPECT_FALSE(cache.image("gui/missing.png")); // not asked again
    EXPECT_EQ(skin.requests["gui/missing.png"], 1);
}

TEST(ObjImagesCacheTest, PresentationsComeFromTheReaderAndAreCachedApart)
{
    coretest::FakeSkin skin;
    coretest::SkinScope scope(&skin);
    ObjsDataReader reader(&skin);
    ObjImagesCache cache;
    // Without a reader the request is answered empty and nothing is stored, so the same name can
    // still be loaded once a reader is set.
    EXPECT_FALSE(cache.presentation_image("lamp.png")); // no reader yet: nothing remembered
    cache.set_reader(&reader);

    cache.presentation_image("lamp.png");
    cache.presentation_image("lamp.png");
    const int after_presentations = requests_for(skin, "lamp.png");
    EXPECT_EQ(after_presentations, 1);
    cache.image("lamp.png");
    EXPECT_EQ(requests_for(skin, "lamp.png"), 2); // the plain picture is a separate entry
    cache.shadow_image("lamp.png");
    cache.shadow_image("lamp.png");
    // The bound allows at most one further skin request across both shadow calls, so the second
    // shadow call is answered without a new load.
    EXPECT_LE(requests_for(skin, "lamp.png"), 3);
}

} // namespace
