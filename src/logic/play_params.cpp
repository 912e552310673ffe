/*
 * Turns the text attributes of a level's play-parameters node into PlayParams, and writes and
 * reads NecessaryAction. The three *_from_str functions map fixed words to mode constants and
 * throw std::runtime_error through wrong_text for any other word. PlayParams::load reads the mode
 * first, because both the default task-list title key and the kind of NecessaryObjects selector it
 * builds depend on it. The selector is then loaded from the node's necessary_objects child and
 * checked against the object catalogue, and only after that is the necessary action read.
 */
#include "logic/play_params.h"

#include "base/exception.h"
#include "base/io_stream.h"
#include "logic/choice_common.h"
#include "logic/necessary_objects.h"

namespace ravel::gloam::logic {

namespace {

const char kSiteFile[] = ".\\logic\\PlayParams";

// Joins prefix and text and throws the result; "Wrong image_type: " and "oval" give "Wrong
// image_type: oval". It never returns, so the converters need no return value after the call.
[[noreturn]] void wrong_text(std::int32_t line, const char* function, const char* prefix, const std::string& text)
{
    const std::string message = prefix + text;
    ravel::throw_runtime_error(ravel::ThrowSite{kSiteFile, line, function}, message.c_str());
}

} // namespace

std::int32_t play_mode_from_str(const std::string& text)
{
    if (text == "none")
        return play_mode_none;
    if (text == "by_title")
        return by_title;
    if (text == "search_pairs")
        return search_pairs;
    if (text == "search_differences")
        return search_differences;
    if (text == "by_image")
        return by_image;
    if (text == "by_keys")
        return by_keys;
    wrong_text(35, "ravel::gloam::logic::`anonymous-namespace'::play_mode_from_str", "Wrong play_mode: ", text);
}

std::int32_t image_type_from_str(const std::string& text)
{
    if (text == "contour")
        return image_type_contour;
    if (text == "icon")
        return image_type_icon;
    if (text == "part")
        return image_type_part;
    wrong_text(47, "ravel::gloam::logic::`anonymous-namespace'::image_type_from_str", "Wrong image_type: ", text);
}

std::int32_t search_pairs_task_mode_from_str(const std::string& text)
{
    if (text == "titles")
        return task_mode_titles;
    if (text == "num")
        return task_mode_num;
    wrong_text(57, "ravel::gloam::logic::`anonymous-namespace'::search_pairs_task_mode_from_str",
               "Wrong task_mode: ", text);
}

void NecessaryAction::write(ravel::io::OStream& out) const
{
    out.write_u8(0);
    out.write_string(title_key);
    out.write_string(dyn_obj_id);
}

void NecessaryAction::read(ravel::io::IStream& in)
{
    // The version byte is consumed so that the two strings after it line up; its value does not
    // change what is read.
    std::uint8_t version = 0;
    in.read_u8(version);
    in.read_string(title_key);
    in.read_string(dyn_obj_id);
}

PlayParams::PlayParams() = default;
PlayParams::~PlayParams() = default;

void PlayParams::load(const ObjsDataManager& catalogue, const AttributeSource& file, const std::string& node)
{
    play_mode_ = play_mode_from_str(choice::attr_text(file, node + "/@play_mode"));
    random_filling_percentage_ = choice::attr_float(file, node + "/@random_filling_percentage", 0.0f);

    tasks_list_title_key_ = choice::attr_text(file, node + "/@tasks_list_title_key");
    // An empty key falls back to a fixed default only in search_pairs and search_differences;
    // every other mode keeps it empty.
    if (tasks_list_title_key_.empty()) {
        if (play_mode_ == search_pairs)
            tasks_list_title_key_ = "menu/tasks_lists/pairs";
        else if (play_mode_ == search_differences)
            tasks_list_title_key_ = "menu/tasks_lists/differences";
    }

    // The task_mode and image_type attributes are read only for the modes whose selector takes
    // them, so a wrong value under another mode is never checked. play_mode_none and any other
    // value leave the selector empty.
    boost::shared_ptr<NecessaryObjects> selector;
    switch (play_mode_) {
    case by_title: selector.reset(new NecessaryObjectsTitles()); break;
    case search_pairs:
        selector.reset(
            new NecessaryObjectsPairs(search_pairs_task_mode_from_str(choice::attr_text(file, node + "/@task_mode"))));
        break;
    case search_differences: selector.reset(new NecessaryObjectsDifferences()); break;
    case by_image:
        selector.reset(new NecessaryObjectsImages(image_type_from_str(choice::attr_text(file, node + "/@image_type"))));
        break;
    case by_keys: selector.reset(new NecessaryObjectsKeys()); break;
    default: break;
    }
    necessary_objects_ = selector;

    // With no selector there is nothing to load or validate. A rejected selector throws after the
    // mode, percentage, title key and necessary_objects_ have already been changed by this call.
    if (necessary_objects_) {
        necessary_objects_->load(file, node + "/necessary_objects");
        if (!necessary_objects_->validate(catalogue)) {
            ravel::throw_runtime_error(ravel::ThrowSite{kSiteFile, 136, "ravel::gloam::logic::PlayParams::load"},
                                       "Объекты задания - не корректны");
        }
    }

    // Read in every mode; NecessaryAction::present() later decides whether it counts.
    necessary_action_.title_key = choice::attr_text(file, node + "/necessary_action" + "/@title_key");
    necessary_action_.dyn_obj_id = choice::attr_text(file, node + "/necessary_action" + "/@dyn_obj_id");
}

} // namespace ravel::gloam::logic
