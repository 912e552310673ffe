/*
 * Keeps named string properties in named sets owned by one manager, and writes them back to one
 * file. Property::set_value fans a change out twice: to the owning set's updaters, which holders
 * attached through get_value, and to the manager's listeners, marking the manager modified.
 * Holders bind to a set by name when built and are unbound by the manager when that set is removed
 * or replaced, or when the manager dies. Loading parses the whole file into a fresh map and swaps
 * it in only after a full parse, so a damaged file leaves the manager empty.
 */
#include "base/properties.h"

#include "base/exception.h"
#include "base/file.h"
#include "base/io_file_stream.h"
#include "base/log.h"
#include "base/save_file.h"
#include "base/whole_file.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace ravel::properties {

// The base updater ignores the value, so attaching one only records the attachment and the first
// call.
void PropertyValueUpdaterBase::update(const std::string&) {}

// ---------------------------------------------------------------------------
// Property

Property::Property(PropertyManager* manager, const std::string& name, const std::string& value)
    : manager_(manager), name_(name), value_(value)
{}

void Property::set_value(const std::string& value)
{
    // An updater that writes back the same text returns here instead of recursing, and the manager
    // is not marked modified.
    if (value == value_)
        return;
    value_ = value;
    // A property not yet added to a set, or removed from one, has no owner and reaches only the
    // manager.
    if (owner_)
        owner_->run_updaters(*this);
    if (manager_) {
        manager_->set_modified();
        manager_->notify_property_changed(*this);
    }
}

// ---------------------------------------------------------------------------
// Properties

Properties::Properties(PropertyManager* manager, const std::string& name) : manager_(manager), name_(name) {}

Properties::PropertyPtr Properties::find_property(const std::string& name) const
{
    auto it = properties_.find(name);
    return it == properties_.end() ? PropertyPtr() : it->second;
}

void Properties::add_property(const PropertyPtr& property)
{
    if (!property)
        return;
    auto it = properties_.find(property->name());
    // Re-adding the very same pointer skips this, so it keeps its owner and its place in the order
    // list.
    if (it != properties_.end() && it->second != property) {
        // One property per name: the replaced one leaves the order list too.
        order_.remove(it->second);
        it->second->owner_ = nullptr;
    }
    property->owner_ = this;
    properties_[property->name()] = property;
    // A linear search, so a re-added property is not listed twice.
    if (std::find(order_.begin(), order_.end(), property) == order_.end())
        order_.push_back(property);
    if (manager_)
        manager_->set_modified();
}

void Properties::remove_property(const std::string& name)
{
    auto it = properties_.find(name);
    if (it == properties_.end())
        return;
    // The local copy keeps the property alive after erase in case the map held its last reference.
    PropertyPtr p = it->second;
    order_.remove(p);
    properties_.erase(it);
    p->owner_ = nullptr;
    // Updaters are keyed by name, so a later property of that name starts with none.
    updaters_.erase(name);
    if (manager_)
        manager_->set_modified();
}

void Properties::add_updater(const std::string& key, PropertyHolder* holder, const UpdaterPtr& updater)
{
    // The same updater attached twice by one holder is called twice per change.
    if (updater)
        updaters_[key][holder].push_back(updater);
}

void Properties::remove_updaters(PropertyHolder* holder)
{
    for (auto it = updaters_.begin(); it != updaters_.end();) {
        it->second.erase(holder);
        // Empty name entries are dropped so the lookups in run_updaters and updater_count find
        // nothing for them.
        if (it->second.empty())
            it = updaters_.erase(it);
        else
            ++it;
    }
}

void Properties::run_updaters(const Property& property)
{
    auto it = updaters_.find(property.name());
    if (it == updaters_.end())
        return;
    // A copy: an updater may add or drop updaters while it runs.
    std::vector<UpdaterPtr> calls;
    // Calls run holder by holder in pointer order, and in attach order within each holder.
    for (const auto& [holder, list] : it->second) {
        (void)holder;
        calls.insert(calls.end(), list.begin(), list.end());
    }
    // Copied so every updater in one run sees the same text, even if one of them sets a new value.
    const std::string value = property.value();
    for (const UpdaterPtr& u : calls)
        u->update(value);
}

std::size_t Properties::updater_count(const std::string& key) const
{
    auto it = updaters_.find(key);
    if (it == updaters_.end())
        return 0;
    std::size_t n = 0;
    for (const auto& [holder, list] : it->second) {
        (void)holder;
        n += list.size();
    }
    return n;
}

// ---------------------------------------------------------------------------
// PropertyManager

PropertyManager::PropertyManager() = default;

PropertyManager::~PropertyManager()
{
    // save_binary is not virtual, so the destructor writes the binary form even for a derived
    // manager; such a manager calls clear_modified first or its file is overwritten in binary.
    if (modified_ && !file_name_.empty())
        save_binary(file_name_);
    // Holders must not outlive their manager; any that do are cut loose.
    for (PropertyHolder* h : std::set<PropertyHolder*>(holders_)) {
        h->unbind();
        // With manager_ null, a surviving holder's destructor skips remove_holder.
        h->manager_ = nullptr;
    }
}

PropertyManager::PropertiesPtr PropertyManager::find_properties(const std::string& name) const
{
    auto it = sets_.find(name);
    return it == sets_.end() ? PropertiesPtr() : it->second;
}

PropertyManager::PropertiesPtr PropertyManager::add_properties(const std::string& name)
{
    PropertiesPtr set(new Properties(this, name));
    sets_[name] = set;
    modified_ = true;
    // Listeners are walked over a copy so a listener may add or remove listeners during its
    // notice.
    for (PropertyManagerListener* l : std::set<PropertyManagerListener*>(listeners_))
        l->on_set_added(*set);
    return set;
}

void PropertyManager::remove_properties(const std::string& name)
{
    auto it = sets_.find(name);
    if (it == sets_.end())
        return;
    Properties* set = it->second.get();
    // Holders are unbound before the erase, while the set still exists, because the erase may
    // delete it and their set_ would dangle.
    for (PropertyHolder* h : std::set<PropertyHolder*>(holders_))
        if (h->set() == set)
            h->unbind();
    sets_.erase(name);
    modified_ = true;
}

void PropertyManager::put_properties(const PropertiesPtr& set)
{
    if (!set)
        return;
    // For a new name operator[] creates an empty slot, so nothing is unbound.
    PropertiesPtr& slot = sets_[set->name()];
    // Holders of a replaced set would keep a pointer to a deleted one.
    if (slot && slot != set)
        for (PropertyHolder* h : std::set<PropertyHolder*>(holders_))
            if (h->set() == slot.get())
                h->unbind();
    slot = set;
}

bool PropertyManager::load(const std::string& file_name)
{
    file_name_ = file_name;
    // Sets are cleared first, so a missing file leaves the manager empty but named, and a later
    // save creates the file.
    sets_.clear();
    const bool ok = load_file(file_name);
    // Every add_property during the parse marked the manager modified; that is undone here, even
    // when loading failed.
    modified_ = false;
    return ok;
}

bool PropertyManager::save_if_modified()
{
    if (!modified_ || file_name_.empty())
        return true;
    if (!save_file(file_name_))
        return false;
    modified_ = false;
    return true;
}

void PropertyManager::add_listener(PropertyManagerListener* listener)
{
    if (listener)
        listeners_.insert(listener);
}

void PropertyManager::remove_listener(PropertyManagerListener* listener) { listeners_.erase(listener); }

void PropertyManager::add_holder(PropertyHolder* holder)
{
    holders_.insert(holder);
    for (PropertyManagerListener* l : std::set<PropertyManagerListener*>(listeners_))
        l->on_holder_added(*holder);
}

void PropertyManager::remove_holder(PropertyHolder* holder)
{
    holders_.erase(holder);
    for (PropertyManagerListener* l : std::set<PropertyManagerListener*>(listeners_))
        l->on_holder_removed(*holder);
}

void PropertyManager::notify_property_changed(Property& property)
{
    for (PropertyManagerListener* l : std::set<PropertyManagerListener*>(listeners_))
        l->on_property_changed(property);
}

bool PropertyManager::load_file(const std::string& file_name) { return load_binary(file_name); }

bool PropertyManager::save_file(const std::string& file_name) { return save_binary(file_name); }

bool PropertyManager::load_binary(const std::string& file_name)
{
    damaged_kept_ = false;
    std::string bytes;
    // A file that is missing or cannot be read is left alone; one that reads but does not
    // parse is damaged.
    if (!read_whole_file(file_name.c_str(), bytes, 64u << 20))
        return false;
    // Parsing goes into a local map; the manager's sets change only at the swap after a full
    // parse.
    std::map<std::string, PropertiesPtr> read;
    try {
        std::stringbuf buffer(std::move(bytes));
        io::IStream is(&buffer);
        // With exceptions on, a short or malformed read throws into the catch below instead of
        // leaving the stream failed.
        is.exceptions(io::Stream::default_exceptions);
        is.read_header();
        std::uint32_t version = 0;
        std::uint32_t set_count = 0;
        is.read_u32(version);
        is.read_count(set_count, 8);
        for (std::uint32_t i = 0; i < set_count; ++i) {
            std::string set_name;
            is.read_string(set_name);
            PropertiesPtr set(new Properties(this, set_name));
            // A repeated set name replaces the earlier set in the map, and a repeated property
            // name replaces the earlier property.
            read[set_name] = set;
            std::uint32_t property_count = 0;
            is.read_count(property_count, 8);
            for (std::uint32_t k = 0; k < property_count; ++k) {
                std::string name;
                std::string value;
                is.read_string(name);
                is.read_string(value);
                set->add_property(Properties::PropertyPtr(new Property(this, name, value)));
            }
        }
    } catch (const std::exception& e) {
        // The damaged file is set aside before a save can overwrite it; the manager starts empty.
        sets_.clear();
        log_error.entry() << "The properties file " << file_name << " is damaged (" << e.what() << ")\n";
        // True when set_aside_damaged_file returns an empty string; save_binary then refuses to
        // overwrite this file.
        damaged_kept_ = set_aside_damaged_file(file_name).empty();
        return false;
    }
    sets_.swap(read);
    return true;
}

bool PropertyManager::save_binary(const std::string& file_name)
{
    // A damaged file that could not be set aside is never replaced.
    if (damaged_kept_ && file_name == file_name_ && file_exists(file_name.c_str()))
        return false;
    bool ok = false;
    try {
        ok = ravel::save_object_file(
            file_name,
            [this](io::OStream& os) {
                // Version 0 is written; load_binary reads the version but does not check it.
                os.write_u32(0);
                os.write_count(sets_.size());
                // Sets come out in name order from the map, and properties in the order they were
                // added.
                for (const auto& [name, set] : sets_) {
                    os.write_string(name);
                    const auto& list = set->property_list();
                    os.write_count(list.size());
                    for (const auto& p : list) {
                        os.write_string(p->name());
                        os.write_string(p->value());
                    }
                }
            },
            io::Stream::default_exceptions);
    } catch (const std::exception&) {
        // An exception from the writer counts as a failed save and is logged below.
        ok = false;
    }
    if (!ok)
        log_error.entry() << "Could not save: " << file_name << '\n';
    else if (file_name == file_name_)
        damaged_kept_ = false;
    return ok;
}

// ---------------------------------------------------------------------------
// PropertyHolder

PropertyHolder::PropertyHolder(PropertyManager* manager, const std::string& set_name) : manager_(manager)
{
    // The manager must not be null; it is dereferenced at once.
    auto set = manager_->find_properties(set_name);
    if (!set)
        set = manager_->add_properties(set_name);
    set_ = set.get();
    manager_->add_holder(this);
}

PropertyHolder::~PropertyHolder()
{
    if (set_)
        set_->remove_updaters(this);
    if (manager_)
        manager_->remove_holder(this);
}

void PropertyHolder::unbind()
{
    if (set_)
        set_->remove_updaters(this);
    // Once unbound, get_value and get_float return the defaults and create nothing.
    set_ = nullptr;
}

std::string PropertyHolder::name() const { return set_ ? set_->name() : std::string(); }

std::string PropertyHolder::get_value(const std::string& key, const std::string& default_value,
                                      const UpdaterPtr& updater)
{
    if (!set_)
        return default_value;
    Properties::PropertyPtr p = set_->find_property(key);
    if (!p) {
        // A missing key is stored with its default, which marks the manager modified, so the first
        // read of a new key leads to a save.
        p.reset(new Property(manager_, key, default_value));
        set_->add_property(p);
    }
    if (updater) {
        set_->add_updater(key, this, updater);
        // The updater gets the stored value, which for an existing key may differ from the
        // default.
        updater->update(p->value());
    }
    return p->value();
}

float PropertyHolder::get_float(const std::string& key, float default_value, const UpdaterPtr& updater)
{
    if (!set_)
        return default_value;
    // Default stream formatting gives six significant digits: 0.1f becomes "0.1", and 1234567.f
    // becomes "1.23457e+06".
    std::ostringstream text;
    text << default_value;
    const std::string value = get_value(key, text.str(), updater);
    // strtod reads a leading number and stops at other text: "2.5x" gives 2.5, and "abc" gives 0.
    return static_cast<float>(std::strtod(value.c_str(), nullptr));
}

} // namespace ravel::properties
