#include "core/xml_attribute_source.h"

#include "logic/level_desc.h"

namespace ravel::gloam::core {

void install_level_description_opener()
{
    logic::set_description_opener([](const std::string& path) -> std::unique_ptr<logic::AttributeSource> {
        auto file = std::make_unique<XmlAttributeSource>();
        if (!file->load(path))
            return nullptr;
        return file;
    });
}

} // namespace ravel::gloam::core
