// Settings of the application (kept in the user's settings file, in the
// registry's terms: a key of values), the string table, the product version
// and opening web addresses.
#include <cstring>
#include <optional>

#include "base/log.h"
#include "base/settings_file.h"
#include "framework/app/app_base.h"
#include "framework/app/loop_clock.h"
#include "framework/app/paths.h"
#include "framework/demo/demo_records.h"
#include "framework/text/helpers.h"
#include "platform/settings_store.h"
#include "platform/url.h"

namespace Wren {

namespace {

// A value name with "\" names a value of a sub-key: the part before the last
// "\" is the sub-key, the part after is the value's name.
void SplitValueName(const std::string& valueName, std::string& subKey, std::string& name)
{
    const std::size_t slash = valueName.rfind('\\');
    if (slash == std::string::npos) {
        subKey.clear();
        name = valueName;
    } else {
        subKey = valueName.substr(0, slash);
        name = valueName.substr(slash + 1);
    }
}

std::string StoreFile(const std::string& registryKey)
{
    return platform::settings::file_for_key(RemoveTrailingSlash(registryKey));
}

// Reads the store as every saved file is read (base/settings_file.h). A load that found the file
// damaged or missing is kept in `found`, for the player to be told.
ravel::GuardedLoad LoadStore(platform::settings::Store& store, ravel::GuardedLoad& found)
{
    ravel::GuardedLoad loaded = ravel::load_settings_store(store);
    if (loaded.found_damage() || loaded.restored_missing())
        found = loaded;
    return loaded;
}

// The write's own outcome is the result: a value that did not reach the file is reported as a
// failure.
bool StoreWrite(const std::string& registryKey, const std::string& valueName, std::uint32_t type, const void* data,
                std::uint32_t byteCount, ravel::GuardedLoad& found)
{
    const std::string file = StoreFile(registryKey);
    if (file.empty())
        return false;
    platform::settings::Store store(file);
    ravel::GuardedLoad loaded = LoadStore(store, found);
    std::string subKey, name;
    SplitValueName(valueName, subKey, name);
    platform::settings::Value value;
    value.type = type;
    if (byteCount > 0 && data != nullptr)
        value.data.assign(static_cast<const char*>(data), byteCount);
    store.set(subKey, name, std::move(value));
    return ravel::save_settings_store(store, loaded);
}

std::optional<platform::settings::Value> StoreRead(const std::string& registryKey, const std::string& valueName,
                                                   ravel::GuardedLoad& found)
{
    const std::string file = StoreFile(registryKey);
    if (file.empty())
        return std::nullopt;
    platform::settings::Store store(file);
    LoadStore(store, found);
    std::string subKey, name;
    SplitValueName(valueName, subKey, name);
    return store.get(subKey, name);
}

bool ReadRegistryDword(WrenAppBase& app, const char* name, std::uint32_t& value)
{
    std::uint32_t type = 0;
    std::uint32_t size = 4;
    std::uint8_t bytes[4] = {};
    if (!app.RegistryRead(name, type, bytes, size) || type != REG_DWORD)
        return false;
    value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
            (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool WriteDword(WrenAppBase& app, const char* name, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return app.RegistryWrite(name, REG_DWORD, bytes, 4);
}

} // namespace

// ---- Values ----

bool WrenAppBase::RegistryWrite(const std::string& valueName, std::uint32_t type, const void* data,
                                std::uint32_t byteCount)
{
    // Without a key there is nowhere to write.
    if (mRegistryKey.empty())
        return false;
    // A playback writes nothing: the recorded outcome is the result.
    if (mDemo.playing && mDemo.started) {
        return !DemoRecordsRead() || TakeDemoOkRecord();
    }
    const bool ok = StoreWrite(mRegistryKey, valueName, type, data, byteCount, mSettingsFileLoad);
    if (DemoRecordsWritten()) {
        WriteDemoEvent(mDemo, mUpdateCount, kDemoRegistryWrite);
        mDemo.stream.WriteBits(ok ? 1 : 0, 1);
    }
    return ok;
}

bool WrenAppBase::RegistryWriteString(const std::string& valueName, const std::string& text)
{
    return RegistryWrite(valueName, REG_SZ, text.data(), static_cast<std::uint32_t>(text.size()));
}

bool WrenAppBase::RegistryRead(const std::string& valueName, std::uint32_t& type, void* data, std::uint32_t& byteCount,
                               RegistryRoot)
{
    // Without a key there is nothing to read.
    if (mRegistryKey.empty())
        return false;
    // A playback reads the recorded value, not the settings file.
    if (mDemo.playing && mDemo.started) {
        if (!DemoRecordsRead() || !TakeDemoOkRecord())
            return false;
        const auto recordedType = static_cast<std::uint32_t>(mDemo.stream.ReadInt32());
        const std::string bytes = ReadDemoSizedBytes(mDemo);
        // A recorded value larger than the caller's buffer is taken from the stream but not
        // written: the read fails, as a live one would.
        if (bytes.size() > byteCount)
            return false;
        type = recordedType;
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        byteCount = static_cast<std::uint32_t>(bytes.size());
        return true;
    }
    const std::optional<platform::settings::Value> value = StoreRead(mRegistryKey, valueName, mSettingsFileLoad);
    // A value larger than the caller's buffer is not read.
    const bool ok = value && value->data.size() <= byteCount;
    if (ok) {
        type = value->type;
        if (!value->data.empty())
            std::memcpy(data, value->data.data(), value->data.size());
        byteCount = static_cast<std::uint32_t>(value->data.size());
    }
    if (DemoRecordsWritten()) {
        WriteDemoEvent(mDemo, mUpdateCount, kDemoRegistryRead);
        mDemo.stream.WriteBits(ok ? 1 : 0, 1);
        if (ok) {
            mDemo.stream.WriteInt32(static_cast<std::int32_t>(type));
            mDemo.stream.WriteInt32(static_cast<std::int32_t>(byteCount));
            mDemo.stream.WriteBytes(static_cast<const std::uint8_t*>(data), static_cast<std::int32_t>(byteCount));
        }
    }
    return ok;
}

bool WrenAppBase::SettingsWriteDirect(const std::string& valueName, const std::string& text)
{
    // The terminator is stored with the text, as the system's string values keep it.
    return !mRegistryKey.empty() && StoreWrite(mRegistryKey, valueName, REG_SZ, text.c_str(),
                                               static_cast<std::uint32_t>(text.size() + 1), mSettingsFileLoad);
}

bool WrenAppBase::SettingsReadDirect(const std::string& valueName, std::string& text, std::size_t maxBytes)
{
    if (mRegistryKey.empty())
        return false;
    const std::optional<platform::settings::Value> value = StoreRead(mRegistryKey, valueName, mSettingsFileLoad);
    if (!value || value->data.size() > maxBytes)
        return false;
    text = value->data.substr(0, value->data.find('\0'));
    return true;
}

bool WrenAppBase::SettingsValueWriteDirect(const std::string& valueName, std::uint32_t type, const std::string& data)
{
    return !mRegistryKey.empty() && StoreWrite(mRegistryKey, valueName, type, data.data(),
                                               static_cast<std::uint32_t>(data.size()), mSettingsFileLoad);
}

bool WrenAppBase::SettingsValueReadDirect(const std::string& valueName, std::uint32_t& type, std::string& data)
{
    if (mRegistryKey.empty())
        return false;
    const std::optional<platform::settings::Value> value = StoreRead(mRegistryKey, valueName, mSettingsFileLoad);
    if (!value)
        return false;
    type = value->type;
    data = value->data;
    return true;
}

bool WrenAppBase::RegistryReadBool(const std::string& valueName, bool& value)
{
    std::uint32_t type = 0;
    std::uint32_t size = 4;
    std::uint8_t bytes[4] = {};
    if (!RegistryRead(valueName, type, bytes, size) || type != REG_DWORD)
        return false;
    value = (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
    return true;
}

void WrenAppBase::RegistryErase(const std::wstring& valueName)
{
    if (mRegistryKey.empty())
        return;
    const std::string file = StoreFile(mRegistryKey);
    if (file.empty())
        return;
    platform::settings::Store store(file);
    ravel::GuardedLoad loaded = LoadStore(store, mSettingsFileLoad);
    std::string subKey, name;
    SplitValueName(NarrowString(valueName), subKey, name);
    if (store.erase(subKey, name))
        ravel::save_settings_store(store, loaded);
}

std::string WrenAppBase::SettingsFilePath() const
{
    return mRegistryKey.empty() ? std::string() : StoreFile(mRegistryKey);
}

// ---- The application's settings ----

void WrenAppBase::ReadSettingsFromRegistry()
{
    // The key may come from the string table.
    mSettingsRead = true;
    mRegistryKey = NarrowString(GetStringOr("RegistryKey", WidenString(mRegistryKey)));
    if (mRegistryKey.empty())
        return;
    // Each value that is present replaces the default.
    std::uint32_t v = 0;
    if (ReadRegistryDword(*this, "MusicVolume", v))
        mMusicVolume = static_cast<std::int32_t>(v) * 0.01;
    if (ReadRegistryDword(*this, "SfxVolume", v))
        mSfxVolume = static_cast<std::int32_t>(v) * 0.01;
    if (ReadRegistryDword(*this, "Muted", v))
        mMuteCount = static_cast<std::int32_t>(v);
    if (ReadRegistryDword(*this, "ScreenMode", v))
        mWindowed = v == 0;
    if (ReadRegistryDword(*this, "PreferredX", v))
        mPreferredX = static_cast<std::int32_t>(v);
    if (ReadRegistryDword(*this, "PreferredY", v))
        mPreferredY = static_cast<std::int32_t>(v);
    if (ReadRegistryDword(*this, "CustomCursors", v)) {
        mCustomCursors = v != 0;
        ApplyCursor();
    }
    if (ReadRegistryDword(*this, "WaitForVSync", v))
        mWaitForVSync = v != 0;
    if (ReadRegistryDword(*this, "InProgress", v))
        mLastRunClean = v == 0;
    // Marks the run as in progress: a run that crashes leaves the mark, and
    // the next one knows the last run did not end cleanly. A screen saver
    // does not count as a run of the game.
    if (!mScreenSaverMode)
        WriteDword(*this, "InProgress", 1);
}

void WrenAppBase::WriteSettingsToRegistry()
{
    WriteDword(*this, "MusicVolume", static_cast<std::int32_t>(mMusicVolume * 100));
    WriteDword(*this, "SfxVolume", static_cast<std::int32_t>(mSfxVolume * 100));
    WriteDword(*this, "Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    WriteDword(*this, "ScreenMode", mWindowed ? 0 : 1);
    WriteDword(*this, "PreferredX", mPreferredX);
    WriteDword(*this, "PreferredY", mPreferredY);
    WriteDword(*this, "CustomCursors", mCustomCursors ? 1 : 0);
    WriteDword(*this, "InProgress", 0);
    WriteDword(*this, "WaitForVSync", mWaitForVSync ? 1 : 0);
}

// ---- String table ----

void WrenAppBase::AddBuiltInStrings()
{
    mStringTable["DIALOG_BUTTON_OK"] = L"OK";
    mStringTable["DIALOG_BUTTON_CANCEL"] = L"CANCEL";
    mStringTable["UPDATE_CHECK_TITLE"] = L"Update Check";
    mStringTable["UPDATE_CHECK_BODY"] = L"Checking if there are any updates available for this product ...";
    mStringTable["UP_TO_DATE_TITLE"] = L"Up to Date";
    mStringTable["UP_TO_DATE_BODY"] = L"There are no updates available for this product at this time.";
    mStringTable["NEW_VERSION_TITLE"] = L"New Version";
    mStringTable["NEW_VERSION_BODY"] =
        L"There is an update available for this product.  Would you like to visit the web site to download it?";
}

std::wstring WrenAppBase::GetStringOr(const std::string& id, const std::wstring& defaultText)
{
    const auto it = mStringTable.find(id);
    return it != mStringTable.end() ? it->second : defaultText;
}

void WrenAppBase::SetString(const std::string& id, const std::wstring& text) { mStringTable[id] = text; }

// ---- Product version ----

std::string WrenAppBase::GetProductVersion(const std::string&)
{
    // Program files on this platform carry no version resource: the empty
    // text, as for a file without one.
    return std::string();
}

// ---- Web addresses ----

bool WrenAppBase::OpenUrl(const std::string& url, bool quitAfter)
{
    if (mUrlPending && url == mPendingUrl)
        return true;
    mQuitAfterUrl = quitAfter;
    mUrlPending = true;
    mPendingUrl = url;
    mUrlOpenTick = LoopTime();
    // Only web addresses go to the browser.
    if (platform::url::open(url))
        return true;
    UrlOpenFailed(url);
    return false;
}

void WrenAppBase::UrlOpenFailed(const std::string&) { mUrlPending = false; }

void WrenAppBase::UrlOpenSucceeded(const std::string&)
{
    mUrlPending = false;
    if (mQuitAfterUrl)
        Shutdown();
}

} // namespace Wren
