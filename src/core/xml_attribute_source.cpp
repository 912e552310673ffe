#include "core/xml_attribute_source.h"

#include "core/editor_copies.h"
#include "framework/sound/sound_files.h"
#include "logic/level_desc.h"

namespace ravel::gloam::core {

namespace {
constexpr std::size_t kMaxDataFile = 64u << 20;
}

void install_level_description_opener()
{
    logic::set_description_opener([](const std::string& path) -> std::unique_ptr<logic::AttributeSource> {
        auto file = std::make_unique<XmlAttributeSource>();
        if (!file->load(path))
            return nullptr;
        return file;
    });
    // Markings come through the pack layer too: the game's archive holds them. The level editor's
    // copy under the user's data folder (a read-only game's marking) comes first.
    logic::set_marking_reader([](const std::string& path, std::string& bytes) {
        return read_user_copy(path, bytes, kMaxDataFile) || Wren::ReadPakFileBytes(path, bytes, kMaxDataFile);
    });
}

} // namespace ravel::gloam::core
