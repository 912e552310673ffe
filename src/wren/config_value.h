// Configuration values: typed settings declared as globals next to their use. Each names its key
// and default and binds itself to the application or the user store when constructed (also during
// static initialisation, in any order of units). At start-up the application calls
// ConfigFile::changed() of each store, which makes every bound value add its default when the
// attribute is missing and read the attribute. Several values may share a key: the first one bound
// writes its default, the later ones read that text.
//
//   ravel::wren::ConfigValueReadOnly<float> tick_length("app/@dt", 0.032f);
//
// A user value whose text does not convert is reported on the error log and its attribute is
// replaced by the installed value (ConfigFile::installed_default) when that converts, else by the
// default, so one bad value does not stop every start. An application value that
// does not convert raises the conversion's error (the installed file is the program's own).
#pragma once

#include <string>

#include "wren/config_file.h"

namespace ravel::wren {

class BasicConfigValue {
public:
    BasicConfigValue() = default;
    BasicConfigValue(const BasicConfigValue&) = delete;
    BasicConfigValue& operator=(const BasicConfigValue&) = delete;
    virtual ~BasicConfigValue() = default;
    // Adds the default when missing and reads the attribute; true when the store should be saved.
    virtual bool changed() = 0;
};

namespace detail {

// Logs the bad text and replaces it by the default's text.
void report_bad_user_value(ConfigFile& store, const std::string& key, const std::string& default_text);

template <class T>
std::string text_of(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else {
        ConfigAttribute attribute;
        attribute = value;
        return attribute.text();
    }
}

// Writes the default when missing; reads the attribute into `value`. With `repair` a text that
// does not convert is reported and replaced by the installed value, or the default when that does
// not convert either. True when the default was written.
template <class T>
bool read_value(ConfigFile& store, const std::string& key, const T& def, T& value, bool repair)
{
    const bool added = !store.exists(key);
    if (added)
        store.set<T>(key, def);
    if (!repair) {
        value = store.get<T>(key, T());
        return added;
    }
    try {
        value = store.get<T>(key, T());
    } catch (const std::exception&) {
        value = def;
        try {
            value = convert_attribute(store.installed_default(key), def);
        } catch (const std::exception&) {
        }
        report_bad_user_value(store, key, text_of(value));
    }
    return added;
}

} // namespace detail

// A value that keeps what it read: key, default, the value read and the store it is bound to.
template <class T>
class KeptConfigValue : public BasicConfigValue {
public:
    // The value read at start-up (false, 0, 0.0 or empty before it); a later change of the store
    // does not reach it.
    const T& value() const { return value_; }
    const T& default_value() const { return default_; }
    const std::string& key() const { return key_; }

protected:
    KeptConfigValue(std::string key, T def, ConfigFile& store)
        : store_(&store), default_(std::move(def)), key_(std::move(key))
    {
        store_->add_value(this);
    }
    bool read(bool repair) { return detail::read_value(*store_, key_, default_, value_, repair); }

private:
    ConfigFile* store_;
    T default_;
    T value_{};
    std::string key_;
};

// Bound to the application store; bool, std::string, unsigned int, int or float. changed()
// answers whether it added its default.
template <class T>
class ConfigValueReadOnly : public KeptConfigValue<T> {
public:
    // Binds to the application store (another store only in tests).
    ConfigValueReadOnly(std::string key, T def, ConfigFile& store = app_config())
        : KeptConfigValue<T>(std::move(key), std::move(def), store)
    {}
    bool changed() override { return this->read(false); }
};

// Bound to the user store; bool or int. changed() always answers true (the user file is always
// written).
template <class T>
class UserConfigValueReadOnly : public KeptConfigValue<T> {
public:
    // Binds to the user store (another store only in tests).
    UserConfigValueReadOnly(std::string key, T def, ConfigFile& store = user_config())
        : KeptConfigValue<T>(std::move(key), std::move(def), store)
    {}
    bool changed() override
    {
        this->read(true);
        return true;
    }
};

// A user setting that lives in the user store only: read and written there by its key.
template <class T>
class UserConfigValue;

template <>
class UserConfigValue<bool> : public BasicConfigValue {
public:
    // Binds to the user store (another store only in tests).
    UserConfigValue(std::string key, bool def, ConfigFile& store = user_config())
        : store_(&store), default_(def), key_(std::move(key))
    {
        store_->add_value(this);
    }
    bool changed() override
    {
        bool ignored = false;
        detail::read_value(*store_, key_, default_, ignored, true);
        return true;
    }

    bool get() const { return store_->get<bool>(key_, default_); }
    void set(bool value) const { store_->set<bool>(key_, value); }
    bool default_value() const { return default_; }
    const std::string& key() const { return key_; }

private:
    ConfigFile* store_;
    bool default_;
    std::string key_;
};

} // namespace ravel::wren
