/*
 * Level builds its whole fixture in the constructor, in a fixed order: the catalogue, then the
 * level description, then the pictures, all under one temporary folder that the destructor
 * removes. The description and the pictures derive file names from the same index rules over
 * kObjects, so every presentation file_name in the XML matches a PNG written later. Callers use
 * name as the level's path without its extension and can read pictures for the files.
 */
#pragma once
// A generated level of 200 described objects for the benchmarks: a catalogue of 60 static
// descriptions, a level description of 180 placed objects and 20 dynamic ones on a 1600 pixel wide
// plane, and one 96 x 96 PNG with alpha per object state (220 in all), in a temporary folder that
// goes with the object.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "framework/graphics/imagelib/image_lib.h"

namespace benchlevel {

// Every tenth index, from 0, is a dynamic object, which gives 20 dynamic objects and 180 placed
// ones.
constexpr int kObjects = 200;

struct Level {
    std::filesystem::path dir;
    std::string name;

    Level()
    {
        std::random_device rd;
        // A random suffix gives each Level its own folder under the system temporary directory.
        dir = std::filesystem::temp_directory_path() / ("gloam-bench-level-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "objects" / "images" / "shadows");
        name = (dir / "level").string();
        write_catalogue();
        write_description();
        write_pictures();
    }
    ~Level()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void write_catalogue() const
    {
        std::ofstream stat(dir / "objects" / "Static.xml");
        stat << "<objects>";
        for (int i = 0; i < 60; ++i)
            stat << "<obj" << i << "><name value=\"thing" << i << "\"/><randomable value=\"true\"/>"
                 << "<presentation file_name=\"thing" << i << ".png\" title_key=\"t/thing" << i << "\" key0=\"k"
                 << i % 5 << "\" junction_point=\"4;8\"/></obj" << i << ">";
        stat << "</objects>";
        // These catalogues are written empty.
        for (const char* f : {"Animated.xml", "Compound.xml"})
            std::ofstream(dir / "objects" / f) << "<objects/>";
        std::ofstream(dir / "objects" / "images" / "shadows" / "shadows.xml") << "<objects/>";
    }

    // One picture per object state, as the description names them.
    std::vector<std::string> pictures;

    void write_pictures()
    {
        constexpr int kSide = 96;
        // One image is reused for every file, so all 220 pictures hold the same pixels.
        ImageLib::Image img(kSide, kSide, new std::uint32_t[kSide * kSide]);
        std::mt19937 rng(3);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int edge = std::min(std::min(x, kSide - 1 - x), std::min(y, kSide - 1 - y));
                // Alpha ramps up over a 9 pixel border: an edge distance of 0 gives 0, 8 gives
                // 224, and anything farther in is opaque 255.
                const std::uint32_t a = edge > 8 ? 255u : static_cast<std::uint32_t>(edge * 28);
                img.bits[y * kSide + x] =
                    a << 24 | std::uint32_t(x * 2) << 16 | std::uint32_t(y * 2) << 8 | (rng() & 0x3F);
            }
        for (int i = 0; i < kObjects; ++i) {
            if (i % 10 == 0)
                for (int s = 0; s < 2; ++s)
                    pictures.push_back(
                        (dir / ("dyn" + std::to_string(i / 10) + "_" + std::to_string(s) + ".png")).string());
            else
                pictures.push_back((dir / ("placed" + std::to_string(i) + ".png")).string());
        }
        for (const std::string& p : pictures)
            ImageLib::WritePNGImage(p, img);
    }

    void write_description() const
    {
        std::ofstream xml(name + ".xml");
        xml << "<data><level><play_params play_mode=\"by_title\" random_filling_percentage=\"60\">"
               "<necessary_objects num=\"10\" output_group=\"5\"/></play_params>"
               "<window0 position=\"0;0\" dimensions=\"800;600\"/><plane0 dimensions=\"1600;600\"/>";
        for (int i = 0; i < kObjects; ++i) {
            if (i % 10 == 0) {
                xml << "<dyn_obj" << i / 10 << " id=\"d" << i / 10 << "\"><name value=\"dyn" << i / 10 << "\"/>";
                for (int s = 0; s < 2; ++s)
                    xml << "<state" << s << " plane_index=\"0\" position=\"" << i << ";" << s << "\" level=\"" << i
                        << "\"><presentation file_name=\"dyn" << i / 10 << "_" << s << ".png\"/></state" << s << ">";
                xml << "</dyn_obj" << i / 10 << ">";
            } else {
                // The i - i / 10 - 1 numbering skips the dynamic indices so placed tags run
                // without gaps: i = 1 gives obj0, 9 gives obj8, 11 gives obj9.
                xml << "<obj" << i - i / 10 - 1 << " plane_index=\"0\" position=\"" << i * 3 << ";" << i
                    << "\" level=\"" << i % 17 << "\"><name value=\"placed" << i
                    << "\"/><presentation file_name=\"placed" << i << ".png\"/></obj" << i - i / 10 - 1 << ">";
            }
        }
        xml << "</level></data>";
    }
};

} // namespace benchlevel
