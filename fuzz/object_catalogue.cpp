// fuzz-link: gloam_core
// Reads arbitrary bytes as the object catalogue: "Static.xml", "Animated.xml", "Compound.xml",
// "shadows/shadows.xml" and "scalings.dat", in this order, cut apart at the marker lines of
// fuzz_pieces.h. A catalogue the reader cannot use ends in its error, never a crash; whatever
// it read is then queried the way the levels and the view query it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "base/log.h"
#include "core/objs_data_reader.h"
#include "fuzz_input_file.h"
#include "fuzz_pieces.h"
#include "support/level_fixture.h"

namespace {

using namespace ravel::gloam;

const std::string& folder()
{
    static const std::string path = [] {
        const std::string& f = FuzzInputFolder("catalogue");
        std::error_code ec;
        std::filesystem::create_directories(f + "/objects", ec);
        std::filesystem::create_directories(f + "/images/shadows", ec);
        return f;
    }();
    return path;
}

void query(core::ObjsDataReader& reader)
{
    const logic::ObjsDataManager catalogue = reader.manager();
    for (const auto& [name, obj] : reader.data()->objs) {
        if (!obj)
            continue;
        (void)catalogue.objs_of_group(obj->group);
        (void)catalogue.objs_of_kind(obj->kind);
    }
    for (const auto& [file, presentation] : reader.data()->presentations) {
        (void)reader.presentation_image(file, false);
        (void)reader.load_representation(file, core::ObjsDataReader::representation_contour, false);
        (void)reader.load_representation(file, core::ObjsDataReader::representation_icon, true);
        if (!presentation)
            continue;
        (void)catalogue.objs_with_title(presentation->title_key, true, true);
        (void)catalogue.objs_with_presentation(file, false, false);
        (void)catalogue.accepting(presentation->keys, false, false);
        (void)catalogue.presentation_contains_keys(file, presentation->keys);
    }
    for (const auto& shadow : catalogue.shadows())
        if (shadow)
            (void)reader.shadow_image(shadow->file_name, false);
    (void)catalogue.group_names();
    (void)catalogue.light_source_hint();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet; // a damaged catalogue is reported: not the fuzzer's business
    static level_test::ConfigScope config(
        {{"data/@objects_folder", folder() + "/objects"}, {"data/@objects_images_folder", folder() + "/images"}});
    static const char* const files[] = {"objects/Static.xml", "objects/Animated.xml", "objects/Compound.xml",
                                        "images/shadows/shadows.xml", "objects/scalings.dat"};
    const std::vector<std::string> pieces = SplitFuzzInput(data, size, std::size(files));
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const std::string path = folder() + "/" + files[i];
        if (i < pieces.size()) {
            WriteFuzzInputIn(folder(), files[i], pieces[i].data(), pieces[i].size());
        } else {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
    level_test::MemoryPictures pictures;
    core::ObjsDataReader reader(&pictures);
    try {
        reader.read_all(false);
    } catch (const std::exception&) {
        // What was read before the failure stays in the catalogue: it is queried all the same.
    }
    query(reader);
    return 0;
}
