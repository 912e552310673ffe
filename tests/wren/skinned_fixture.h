// A global main skin over a skin XML written by the test, with a resource manager that holds the
// test's own images and fonts under their ids, and a font whose widths a test can count on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/fonts/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/resources/resource_manager.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "wren/property_manager.h"
#include "wren/skin.h"
#include "wren/skin_settings.h"

namespace wrentest {

// Every character is 10 pixels wide except "i", which is 1; ascent 8, height 10. Drawn strings
// are noted with their baseline point.
class StepFont : public Wren::Font {
public:
    struct Drawn {
        std::wstring text;
        int x;
        int y;
    };
    std::shared_ptr<std::vector<Drawn>> drawn = std::make_shared<std::vector<Drawn>>();

    StepFont()
    {
        mAscent = 8;
        mHeight = 10;
    }
    int GetStringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (wchar_t c : text)
            width += c == L'i' ? 1 : 10;
        return width;
    }
    int GetCharWidth(wchar_t c) override { return c == L'i' ? 1 : 10; }
    void DrawString(Wren::Graphics*, int x, int y, const std::wstring& text, const Wren::Color&,
                    const Wren::Rect&) override
    {
        drawn->push_back({text, x, y});
    }
    Font* Duplicate() override { return new StepFont(*this); }
};

struct SkinnedWidgets : ::testing::Test {
    testsupport::TempDir dir;
    ravel::wren::WrenPropertyManager common;
    ravel::wren::WrenPropertyManager variant;
    // Before the manager: its records point at them.
    std::vector<std::unique_ptr<Wren::MemoryImage>> images;
    Wren::ResourceManager resources{nullptr};

    void SetUp() override
    {
        ravel::wren::set_property_manager(&common);
        ravel::wren::set_variant_property_manager(&variant);
        ravel::wren::set_language_file("");
        ravel::wren::set_resources_file("");
        ravel::wren::set_skin_data_folder("");
    }
    void TearDown() override
    {
        ravel::wren::destroy_skins();
        // The common skin outlives the test: leave one without this fixture's resources, which die
        // with it (a later test of the program would read them).
        ravel::wren::set_common_skin_file("");
        ravel::wren::create_common_skin(nullptr);
        ravel::wren::set_skin_file("");
        ravel::wren::set_property_manager(nullptr);
        ravel::wren::set_variant_property_manager(nullptr);
    }

    // Makes the main skin from the elements given, inside the root element "menu": an element
    // <ok> is the node "menu/ok".
    void make_skin(const std::string& elements)
    {
        testsupport::write_file(dir.file("skin.xml"), "<?xml version=\"1.0\"?>\n<menu>\n" + elements + "</menu>\n");
        ravel::wren::set_skin_file(dir.file("skin.xml"));
        ravel::wren::create_skin(&resources);
    }

    // An image resource filled with one ARGB value.
    Wren::MemoryImage* add_image(const std::string& id, int width, int height, std::uint32_t argb = 0xFF808080u)
    {
        auto image = std::make_unique<Wren::MemoryImage>();
        image->Create(width, height);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < width * height; ++i)
            bits[i] = argb;
        auto* res = new Wren::ResourceManager::ImageRes();
        res->mId = id;
        res->mImage = image.get();
        delete resources.mImageMap[id];
        resources.mImageMap[id] = res;
        images.push_back(std::move(image));
        return images.back().get();
    }

    // A font resource (the manager owns it).
    StepFont* add_font(const std::string& id)
    {
        auto* font = new StepFont();
        auto* res = new Wren::ResourceManager::FontRes();
        res->mId = id;
        res->mFont = font;
        delete resources.mFontMap[id];
        resources.mFontMap[id] = res;
        return font;
    }
};

} // namespace wrentest
