/*
 * Fills the core's skin, user-config and app-config seams with objects that forward to the wren
 * adapter's global skin and configuration stores. The skin calls fetch wren::skin() on every call,
 * so a skin replaced later is picked up. When there is no skin they fall back to empty values.
 */
#include "core/adapter_seams.h"

#include "base/text_conversion.h"
#include "core/xml_attribute_source.h"
#include "wren/app_options.h"
#include "wren/config_file.h"
#include "wren/skin.h"

namespace ravel::gloam::core {

bool WrenSkinAccess::attribute_exist(const std::string& node, const std::string& attribute)
{
    wren::Skin* s = wren::skin();
    return s && s->attribute_exist(node, attribute);
}

int WrenSkinAccess::int_value(const std::string& node, const std::string& attribute)
{
    wren::Skin* s = wren::skin();
    return s ? s->int_value(node, attribute) : 0;
}

ravel::math::Point2i WrenSkinAccess::offset(const std::string& node)
{
    wren::Skin* s = wren::skin();
    return s ? s->offset(node) : ravel::math::Point2i();
}

std::wstring WrenSkinAccess::text(const std::string& id)
{
    wren::Skin* s = wren::skin();
    // Without a skin, the id itself, widened, stands in as the text.
    return s ? s->text(id) : ravel::widen(id);
}

ImagePtr WrenSkinAccess::image_by_path(const std::string& path, bool not_kept)
{
    wren::Skin* s = wren::skin();
    return s ? s->image_by_path(path, not_kept) : ImagePtr();
}

std::string WrenUserConfigAccess::get_string(const std::string& key)
{
    // A missing key reads as an empty string.
    return wren::user_config().get<std::string>(key, "");
}

void WrenUserConfigAccess::set_string(const std::string& key, const std::string& value)
{
    wren::user_config().set<std::string>(key, value);
}

std::string WrenUserConfigAccess::saved_string(const std::string& key)
{
    const wren::ConfigAttribute* attribute = wren::user_config().on_disc(key);
    // A key missing from the file last read or written gives an empty string.
    return attribute ? attribute->text() : std::string();
}

bool WrenUserConfigAccess::save() { return wren::save_user_settings(); }

logic::config::Source app_config_source()
{
    return [](const std::string& key) -> std::optional<std::string> {
        const wren::ConfigAttribute* attribute = wren::app_config().find(key);
        if (!attribute)
            return std::nullopt;
        return attribute->text();
    };
}

void install_adapter_seams()
{
    // Function-local statics are built on the first call and kept until exit, so the pointers
    // handed to set_skin and set_user_config stay valid.
    static WrenSkinAccess skin_access;
    static WrenUserConfigAccess user_config_access;
    set_skin(&skin_access);
    set_user_config(&user_config_access);
    logic::config::set_source(app_config_source());
    install_level_description_opener();
}

} // namespace ravel::gloam::core
