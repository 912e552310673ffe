// Property sets: named string properties grouped into named sets, kept by a
// manager that loads and saves one properties file, tracks changes, knows the
// holders bound to its sets and tells listeners about every change.
//
// The manager's own file is an object stream: u32 version 0, u32 set count,
// then per set its name, u32 property count and per property name and value.
#pragma once

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ravel::properties {

class PropertyManager;
class Properties;
class PropertyHolder;

// Receives a property's changed value (the adapter's updaters convert and store it).
class PropertyValueUpdaterBase {
public:
    virtual ~PropertyValueUpdaterBase() = default;
    virtual void update(const std::string& value);
};

class Property {
public:
    Property(PropertyManager* manager, const std::string& name, const std::string& value);

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    Properties* owner() const { return owner_; }
    PropertyManager* manager() const { return manager_; }

    // A changed text runs the updaters of this property, marks the manager
    // modified and tells every listener; an equal text changes nothing.
    void set_value(const std::string& value);

private:
    friend class Properties;
    PropertyManager* manager_;
    std::string name_;
    std::string value_;
    Properties* owner_ = nullptr;
};

class Properties {
public:
    using PropertyPtr = boost::shared_ptr<Property>;
    using UpdaterPtr = boost::shared_ptr<PropertyValueUpdaterBase>;

    Properties(PropertyManager* manager, const std::string& name);

    const std::string& name() const { return name_; }
    PropertyManager* manager() const { return manager_; }

    PropertyPtr find_property(const std::string& name) const;
    // The properties in the order they were added.
    const std::list<PropertyPtr>& property_list() const { return order_; }
    // Takes the property (replacing the map entry of an equal name) and marks the manager modified.
    void add_property(const PropertyPtr& property);
    // Removes the property and its updaters; nothing for an unknown name.
    void remove_property(const std::string& name);

    // Updaters attached by holders.
    void add_updater(const std::string& key, PropertyHolder* holder, const UpdaterPtr& updater);
    void remove_updaters(PropertyHolder* holder);
    // Calls every updater of the property's name with its value.
    void run_updaters(const Property& property);
    std::size_t updater_count(const std::string& key) const;

private:
    PropertyManager* manager_;
    std::string name_;
    std::map<std::string, PropertyPtr> properties_;
    std::list<PropertyPtr> order_;
    std::map<std::string, std::map<PropertyHolder*, std::vector<UpdaterPtr>>> updaters_;
};

// Told about every change of a manager.
class PropertyManagerListener {
public:
    virtual ~PropertyManagerListener() = default;
    virtual void on_set_added(Properties& set) = 0;
    virtual void on_property_changed(Property& property) = 0;
    virtual void on_holder_added(PropertyHolder& holder) = 0;
    virtual void on_holder_removed(PropertyHolder& holder) = 0;
};

class PropertyManager {
public:
    using PropertiesPtr = boost::shared_ptr<Properties>;

    PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;
    // Writes the file in this class's own format when modified and named.
    virtual ~PropertyManager();

    PropertiesPtr find_properties(const std::string& name) const;
    // A new empty set under the name (callers ask find_properties first).
    PropertiesPtr add_properties(const std::string& name);
    // Unbinds the holders of the set, erases it and marks modified.
    void remove_properties(const std::string& name);
    const std::map<std::string, PropertiesPtr>& sets() const { return sets_; }

    // Remembers the name, erases all sets, reads the file and clears `modified`.
    // False when the file could not be read (the file itself is left alone) or is damaged
    // (it is then set aside as "<file>.damaged", see base/save_file.h, and the sets are empty).
    bool load(const std::string& file_name);
    // Writes the file through the durable save (base/save_file.h): the old file is replaced
    // only by a complete new one. False when it could not be written.
    bool save(const std::string& file_name) { return save_file(file_name); }
    // Saves to `file_name` when modified; `modified` is cleared only when the save succeeded.
    bool save_if_modified();

    bool modified() const { return modified_; }
    void set_modified() { modified_ = true; }
    const std::string& file_name() const { return file_name_; }

    void add_listener(PropertyManagerListener* listener);
    void remove_listener(PropertyManagerListener* listener);
    void add_holder(PropertyHolder* holder);
    void remove_holder(PropertyHolder* holder);
    const std::set<PropertyHolder*>& holders() const { return holders_; }

    // Listener notices.
    void notify_property_changed(Property& property);

protected:
    // The file format: this class's own binary one; the adapter's manager
    // overrides both with its XML form. Both return false on failure.
    virtual bool load_file(const std::string& file_name);
    virtual bool save_file(const std::string& file_name);
    // Stores the set under its name, replacing a former one (whose holders are unbound), for a
    // loader: no listener is told and the modified flag stays as it is.
    void put_properties(const PropertiesPtr& set);
    // For a derived manager whose own file is written (or deliberately left) another way.
    void clear_modified() { modified_ = false; }
    // The binary format itself (non-virtual).
    bool load_binary(const std::string& file_name);
    bool save_binary(const std::string& file_name);

private:
    std::map<std::string, PropertiesPtr> sets_;
    bool modified_ = false;
    bool damaged_kept_ = false; // the file read last is damaged and could not be set aside
    std::string file_name_;
    std::set<PropertyManagerListener*> listeners_;
    std::set<PropertyHolder*> holders_;
};

// Binds an object to the property set named after it.
class PropertyHolder {
public:
    using UpdaterPtr = boost::shared_ptr<PropertyValueUpdaterBase>;

    // Binds to the set of the name, creating it when missing, and registers.
    PropertyHolder(PropertyManager* manager, const std::string& set_name);
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;
    // Drops its updaters and unregisters.
    virtual ~PropertyHolder();

    // The value of the key (created with the default when missing); a given
    // updater is attached and called once with the value.
    virtual std::string get_value(const std::string& key, const std::string& default_value,
                                  const UpdaterPtr& updater = UpdaterPtr());
    // The same for a float (the default formatted with six significant digits).
    float get_float(const std::string& key, float default_value, const UpdaterPtr& updater = UpdaterPtr());

    // The bound set's name, empty when unbound.
    std::string name() const;
    Properties* set() const { return set_; }
    PropertyManager* manager() const { return manager_; }
    // Called by the manager when it removes the bound set.
    void unbind();

private:
    friend class PropertyManager;
    PropertyManager* manager_;
    Properties* set_ = nullptr;
};

} // namespace ravel::properties
