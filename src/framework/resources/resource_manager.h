#pragma once
// The resource manager: reads XML resource manifests ("resources.xml") into named image, sound
// and font records grouped by the manifest's sections, loads a group at once or one record per
// call, hands the loaded objects out by id and releases them by group.
//
// Ids compare exactly and are unique per kind; group names compare without regard to case,
// also where a group's records are released or counted.
//
// Loading needs an application object (its shared images, display and sound manager); one
// manager is used by one thread at a time, which may be the loading thread.
#include "framework/graphics/image.h"
#include "framework/text/helpers.h"

#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Wren {

class Font;
class MemoryImage;
class WrenAppBase;
class XMLElement;
class XMLParser;

class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& what);
    ResourceManagerException(const ResourceManagerException& other);
    const char* what() const noexcept override { return mWhat.c_str(); }

    std::string mWhat;
};

class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    class BaseRes {
    public:
        virtual ~BaseRes();
        // Releases the loaded object; nothing in the base.
        virtual void ReleaseLoaded();

        std::int32_t mType = ResType_Image;
        std::string mId;
        std::string mResGroup;
        std::string mPath;                                   // after the default path, or "!..." as written
        std::map<std::wstring, std::wstring> mXMLAttributes; // every attribute of the manifest element
        bool mFromProgram = false;                           // "!program": the program supplies the object
    };

    class ImageRes : public BaseRes {
    public:
        ImageRes() { mType = ResType_Image; }
        void ReleaseLoaded() override;

        SharedImageRef mImage;
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mAutoFindAlpha = true;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        std::int32_t mRows = 1;
        std::int32_t mCols = 1;
        std::uint32_t mAlphaColor = 0xFFFFFF;
        AnimInfo mAnimInfo;
    };

    class SoundRes : public BaseRes {
    public:
        SoundRes() { mType = ResType_Sound; }
        // Releases the sound in the sound manager of the application that loaded it.
        void ReleaseLoaded() override;

        std::int32_t mSoundId = -1;
        WrenAppBase* mLoadedBy = nullptr; // set with the sound id
        double mVolume = -1.0;            // none given: the sound keeps its own volume
        std::int32_t mPanning = 0;
    };

    class FontRes : public BaseRes {
    public:
        FontRes() { mType = ResType_Font; }
        void ReleaseLoaded() override;

        Font* mFont = nullptr;   // owned
        Image* mImage = nullptr; // owned, for fonts built on an image
        std::string mImagePath;  // "image" as written
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        std::int32_t mSize = 0;
    };

    using ResMap = std::map<std::string, BaseRes*>; // owning
    using ResList = std::list<BaseRes*>;            // owned by the maps
    using ResGroupMap = std::map<std::string, ResList, StringLessNoCaseCompare>;
    using LoadedGroupSet = std::set<std::string, StringLessNoCaseCompare>;

    explicit ResourceManager(WrenAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Virtual operations, in the framework's order.
    virtual bool ParseCommonAttributes(XMLElement* element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XMLElement* element);
    virtual bool ParseImageResource(XMLElement* element);
    virtual bool ParseFontResource(XMLElement* element);
    virtual bool ParseSetDefaults(XMLElement* element);
    virtual bool ParseResourcesSection();
    virtual void UnloadGroup(const std::string& group);
    virtual void ReleaseResourcesInMap(ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes* res);
    virtual bool LoadFontResource(FontRes* res);
    virtual bool LoadSoundResource(SoundRes* res);
    virtual ~ResourceManager();
    virtual bool LoadNextResource();
    virtual void ResourceLoaded(BaseRes* res);
    virtual void StartLoadingGroup(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    virtual SharedImageRef GetImageOrThrow(const std::string& id);
    virtual std::int32_t GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);

    // Reads a manifest and adds its records and groups; true when no error is recorded (an
    // earlier error that was not cleared makes it false too).
    bool ParseManifestFile(const std::string& path);
    bool ParseManifestBody();
    // Records the first error (with the manifest's line and file while one is read); false.
    bool Fail(const std::string& text);
    // The group's list, created empty when missing.
    ResList& GetGroupList(const std::string& group);
    // The numbers of a comma-separated attribute; an empty text gives one 0.
    static void ParseIntList(std::vector<std::int32_t>& out, const std::wstring& text);
    static void ReleaseAllInMap(ResMap& map);

    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }
    bool IsGroupLoaded(const std::string& group) const;
    int CountGroupResources(const std::string& group) const;
    static int CountGroupResourcesInMap(const std::string& group, const ResMap& map);
    SharedImageRef GetImage(const std::string& id) const;
    Font* GetFont(const std::string& id) const;
    // The record's image (or font), loaded now when it is not loaded and not from program; an
    // empty reference (null) for an unknown id or a failed load, whose error is recorded.
    SharedImageRef GetImageLoading(const std::string& id);
    Font* GetFontLoading(const std::string& id);
    // The record's alpha image (its pixels' low bytes) as the alpha of every pixel of the image;
    // the grid form takes an image one cel in size and applies it to every cel. False with the
    // error recorded when the file cannot be read or differs in size.
    bool LoadAlphaImage(ImageRes* res, MemoryImage* image);
    bool LoadAlphaGridImage(ImageRes* res, MemoryImage* image);

    LoadedGroupSet mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XMLParser* mXMLParser = nullptr; // only while a manifest is read
    std::string mError;
    bool mHasFailed = false;
    WrenAppBase* mApp = nullptr;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mAllowMissingProgramResources = false;
    bool mAllowAlreadyDefinedResources = false;
    bool mHadAlreadyDefinedError = false;
    ResGroupMap mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;

private:
    bool DisplayIs3DAccelerated() const;
};

} // namespace Wren
