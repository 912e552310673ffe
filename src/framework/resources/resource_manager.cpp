// The resource manager's records and the manifest reader.
#include "framework/resources/resource_manager.h"

#include "framework/app/paths.h"
#include "framework/text/xml_parser.h"
#include "platform/text.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <limits>

namespace Wren {

namespace {

// Identifiers and paths of a manifest as narrow (UTF-8) text.
std::string Narrow(const std::wstring& text) { return platform::text::wide_to_utf8(text); }

// The C library's wtoi: leading blanks and a sign, digits up to the first other character, 0
// without digits; out-of-range values saturate.
std::int32_t WToI(const std::wstring& text)
{
    // Reads as a 64-bit value first so that out-of-range text saturates instead of wrapping. For
    // example, "3000000000" gives 2147483647 and "-5x" gives -5.
    long long v = std::wcstoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(
        std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Returns a pointer into the element's attribute map, or null when the attribute is absent. The
// pointer is only valid while that map is unchanged.
const std::wstring* Find(const XMLElement* element, const wchar_t* name)
{
    auto it = element->mAttributes.find(name);
    return it == element->mAttributes.end() ? nullptr : &it->second;
}

bool Has(const XMLElement* element, const wchar_t* name) { return Find(element, name) != nullptr; }

// Removes at most one separator, so "a//" becomes "a/" and "a\" becomes "a".
std::string RemoveOneTrailingSeparator(std::string text)
{
    if (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return text;
}

// Compares the lengths first and then each character after towlower, so "Loop" matches "loop" but
// "loops" does not.
bool EqualNoCase(const std::wstring& a, const wchar_t* b)
{
    std::size_t n = std::wcslen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

} // namespace

ResourceManagerException::ResourceManagerException(const std::string& what) : mWhat(what) {}
ResourceManagerException::ResourceManagerException(const ResourceManagerException& other) = default;

ResourceManager::BaseRes::~BaseRes() = default;
void ResourceManager::BaseRes::ReleaseLoaded() {}

void ResourceManager::ImageRes::ReleaseLoaded() { mImage.Release(); }

ResourceManager::ResourceManager(WrenAppBase* app) : mApp(app) {}

// The parser is freed first. The maps then release and delete their records. The group lists and
// the current-list pointer hold only pointers owned by the maps, so they are cleared but not
// deleted.
ResourceManager::~ResourceManager()
{
    delete mXMLParser;
    mXMLParser = nullptr;
    ReleaseAllInMap(mImageMap);
    ReleaseAllInMap(mSoundMap);
    ReleaseAllInMap(mFontMap);
    mCurResGroupList = nullptr;
    mResGroupMap.clear();
    mLoadedGroups.clear();
}

// Each record is deleted once, through the map that owns it. The group lists share these pointers
// and must not delete them.
void ResourceManager::ReleaseAllInMap(ResMap& map)
{
    for (auto& [id, res] : map) {
        res->ReleaseLoaded();
        delete res;
    }
    map.clear();
}

bool ResourceManager::Fail(const std::string& text)
{
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = text;
    if (mXMLParser) {
        if (mXMLParser->mLineNum > 0)
            mError += " on Line " + std::to_string(mXMLParser->mLineNum);
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

// operator[] creates an empty list for an unknown name. The group map's comparator treats names
// without case, so "Init" and "init" share one list.
ResourceManager::ResList& ResourceManager::GetGroupList(const std::string& group) { return mResGroupMap[group]; }

// Each piece is read from its start, and WToI stops at the comma. So "10,20,,5" gives 10, 20, 0,
// 5, and a trailing comma adds a final 0.
void ResourceManager::ParseIntList(std::vector<std::int32_t>& out, const std::wstring& text)
{
    out.clear();
    std::size_t pos = 0;
    for (;;) {
        out.push_back(WToI(text.substr(pos)));
        std::size_t comma = text.find(L',', pos);
        if (comma == std::wstring::npos)
            break;
        pos = comma + 1;
    }
}

// A new parser is made for each manifest and is used only for this read.
bool ResourceManager::ParseManifestFile(const std::string& path)
{
    delete mXMLParser;
    mXMLParser = new XMLParser();
    if (!mXMLParser->OpenFile(path))
        Fail("Resource file not found: " + path);

    XMLElement element;
    // Items before the first start tag are skipped. The first start tag is handed to
    // ParseManifestBody and ends the loop.
    while (!mXMLParser->mHasFailed) {
        // A document that runs out before any start tag is reported as a missing ResourceManifest
        // tag, unless the parser recorded its own error.
        if (!mXMLParser->NextElement(&element)) {
            if (mXMLParser->mHasFailed)
                Fail(Narrow(mXMLParser->GetErrorText()));
            else
                Fail("Expecting ResourceManifest tag");
            break;
        }
        if (element.mType == XMLElement::TYPE_START) {
            if (element.mValue != L"ResourceManifest")
                Fail("Expecting ResourceManifest tag");
            ParseManifestBody();
            break;
        }
    }
    // This reports parser errors raised inside the body. Fail adds nothing if an error is already
    // recorded.
    if (mXMLParser->mHasFailed)
        Fail(Narrow(mXMLParser->GetErrorText()));
    // Once the parser is gone, later Fail calls carry no line or file.
    delete mXMLParser;
    mXMLParser = nullptr;
    return !mHasFailed;
}

bool ResourceManager::ParseManifestBody()
{
    if (mXMLParser->mHasFailed)
        return false;
    XMLElement element;
    // Top-level end items, such as the manifest's closing tag, match neither branch and are
    // skipped.
    while (mXMLParser->NextElement(&element)) {
        if (element.mType == XMLElement::TYPE_START) {
            if (element.mValue != L"Resources") {
                Fail("Invalid Section '" + Narrow(element.mValue) + "'");
                break;
            }
            // The current group and its list are set before the empty-id check. A section without
            // an id therefore leaves an empty-named group in the group map.
            const std::wstring* id = Find(&element, L"id");
            mCurResGroup = id ? Narrow(*id) : std::string();
            mCurResGroupList = &GetGroupList(mCurResGroup);
            if (mCurResGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            // Each section consumes items up to and including its own end tag.
            if (!ParseResourcesSection())
                break;
        } else if (element.mType == XMLElement::TYPE_ELEMENT) {
            Fail("Element Not Expected '" + Narrow(element.mValue) + "'");
            break;
        }
    }
    if (mXMLParser->mHasFailed)
        Fail(Narrow(mXMLParser->GetErrorText()));
    return !mHasFailed;
}

// Returns true at the section's own end tag. When the parser runs out, it returns false without
// recording an error, and the caller then reports any parser error.
bool ResourceManager::ParseResourcesSection()
{
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element))
            return false;
        if (element.mType == XMLElement::TYPE_START) {
            bool ok;
            if (element.mValue == L"Image")
                ok = ParseImageResource(&element);
            else if (element.mValue == L"Sound")
                ok = ParseSoundResource(&element);
            else if (element.mValue == L"Font")
                ok = ParseFontResource(&element);
            else if (element.mValue == L"SetDefaults")
                ok = ParseSetDefaults(&element);
            else
                return Fail("Invalid Section '" + Narrow(element.mValue) + "'");
            if (!ok)
                return false;
            // Each resource element must be followed directly by its end tag, so a child element
            // inside it fails here.
            if (!mXMLParser->NextElement(&element) || element.mType != XMLElement::TYPE_END) {
                if (!mXMLParser->mHasFailed)
                    Fail("Unexpected element found.");
                return false;
            }
        } else if (element.mType == XMLElement::TYPE_ELEMENT) {
            return Fail("Element Not Expected '" + Narrow(element.mValue) + "'");
        } else if (element.mType == XMLElement::TYPE_END) {
            return true;
        }
    }
}

bool ResourceManager::ParseCommonAttributes(XMLElement* element, BaseRes* res, ResMap& map)
{
    // This flag is set only on a duplicate id, which lets TakeRecord tell that case from other
    // failures.
    mHadAlreadyDefinedError = false;
    const std::wstring* path = Find(element, L"path");
    if (path == nullptr || path->empty())
        return Fail("No path specified.");

    // All attributes are copied, including type-specific ones the parse functions don't read.
    res->mXMLAttributes = element->mAttributes;
    res->mFromProgram = false;
    std::string narrowPath = Narrow(*path);
    // narrowPath is non-empty because the path was checked above. A leading '!' skips the default
    // path, and only the exact text "!program" marks the record as supplied by the program.
    if (narrowPath[0] == '!') {
        res->mPath = narrowPath;
        res->mFromProgram = narrowPath == "!program";
    } else {
        res->mPath = mDefaultPath + narrowPath;
    }

    const std::wstring* id = Find(element, L"id");
    // Without an id, the id is derived from res->mPath by GetPathFileName. The SetDefaults prefix
    // is added in both cases.
    std::string fullId = mDefaultIdPrefix + (id ? Narrow(*id) : GetPathFileName(res->mPath, true));
    res->mResGroup = mCurResGroup;
    res->mId = fullId;
    // emplace leaves the map unchanged for a duplicate id, so the new record is neither stored nor
    // listed and remains the caller's to delete.
    if (map.emplace(fullId, res).second) {
        // This covers a call made without ParseManifestBody having set the current list.
        if (mCurResGroupList == nullptr)
            mCurResGroupList = &GetGroupList(mCurResGroup);
        mCurResGroupList->push_back(res);
        return true;
    }
    mHadAlreadyDefinedError = true;
    return Fail("Resource already defined.");
}

namespace {

// Runs the common attributes for a new record. Returns the record to fill: the new one, or the
// existing one of that id when redefinition is allowed; null after a failure.
template <class Res>
Res* TakeRecord(ResourceManager& manager, XMLElement* element, ResourceManager::ResMap& map)
{
    auto* res = new Res();
    if (manager.ParseCommonAttributes(element, res, map))
        return res;
    // Any failure other than an allowed duplicate deletes the unstored record.
    if (!(manager.mHadAlreadyDefinedError && manager.mAllowAlreadyDefinedResources)) {
        delete res;
        return nullptr;
    }
    // Clears the duplicate error that Fail just recorded, so parsing continues. This also discards
    // any earlier error that was kept.
    manager.mError.clear();
    manager.mHasFailed = false;
    // This finds the record that blocked emplace. The cast holds because each parse function
    // passes its own kind's map. The existing record stays in its first group list only.
    auto* existing = static_cast<Res*>(map[res->mId]);
    existing->mPath = res->mPath;
    existing->mXMLAttributes = res->mXMLAttributes;
    delete res;
    return existing;
}

} // namespace

bool ResourceManager::ParseSoundResource(XMLElement* element)
{
    SoundRes* res = TakeRecord<SoundRes>(*this, element, mSoundMap);
    if (res == nullptr)
        return false;
    // Volume and pan are reset before reading so that a redefined record keeps no old value. A
    // value swscanf can't read leaves the default.
    res->mVolume = -1.0;
    if (const std::wstring* v = Find(element, L"volume")) {
        double volume;
        if (std::swscanf(v->c_str(), L"%lf", &volume) == 1)
            res->mVolume = volume;
    }
    res->mPanning = 0;
    if (const std::wstring* v = Find(element, L"pan")) {
        int pan;
        if (std::swscanf(v->c_str(), L"%d", &pan) == 1)
            res->mPanning = pan;
    }
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element)
{
    ImageRes* res = TakeRecord<ImageRes>(*this, element, mImageMap);
    if (res == nullptr)
        return false;

    // Only the presence of these attributes counts, not their values, so nopal="false" still turns
    // palettizing off.
    res->mPalletize = !Has(element, L"nopal");
    res->mA4R4G4B4 = Has(element, L"a4r4g4b4");
    res->mA8R8G8B8 = Has(element, L"a8r8g8b8");
    res->mMinimizeSubdivisions = Has(element, L"minsubdivide");
    res->mDDSurface = Has(element, L"ddsurface");
    res->mAutoFindAlpha = !Has(element, L"noalpha");
    bool accelerated = DisplayIs3DAccelerated();
    // nobits3d counts only with 3D acceleration and nobits2d only without it, while nobits counts
    // either way.
    res->mPurgeBits = Has(element, L"nobits") || (accelerated && Has(element, L"nobits3d")) ||
                      (!accelerated && Has(element, L"nobits2d"));

    // Alpha image paths always get the default path, even when they start with '!'.
    if (const std::wstring* v = Find(element, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + Narrow(*v);
    if (const std::wstring* v = Find(element, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + Narrow(*v);
    if (const std::wstring* v = Find(element, L"variant"))
        res->mVariant = Narrow(*v);
    // The colour is read as hexadecimal, for example "FF00FF". Unreadable text leaves the default
    // colour.
    if (const std::wstring* v = Find(element, L"alphacolor")) {
        unsigned int color;
        if (std::swscanf(v->c_str(), L"%x", &color) == 1)
            res->mAlphaColor = color;
    }
    // A cel grid of zero or fewer rows or columns would divide by zero wherever cels are measured;
    // one larger than any image would size the animation's frame tables from a typing error.
    constexpr std::int32_t kMaxCelGrid = 65535;
    // For example, rows="0" or "-3" gives 1, and "100000" gives 65535.
    if (const std::wstring* v = Find(element, L"rows"))
        res->mRows = std::clamp(WToI(*v), 1, kMaxCelGrid);
    if (const std::wstring* v = Find(element, L"cols"))
        res->mCols = std::clamp(WToI(*v), 1, kMaxCelGrid);

    AnimInfo& anim = res->mAnimInfo;
    // An unknown anim value fails after the record is already stored and listed.
    anim.mKind = AnimInfo::AnimType_None;
    if (const std::wstring* v = Find(element, L"anim")) {
        if (EqualNoCase(*v, L"none"))
            anim.mKind = AnimInfo::AnimType_None;
        else if (EqualNoCase(*v, L"once"))
            anim.mKind = AnimInfo::AnimType_Once;
        else if (EqualNoCase(*v, L"loop"))
            anim.mKind = AnimInfo::AnimType_Loop;
        else if (EqualNoCase(*v, L"pingpong"))
            anim.mKind = AnimInfo::AnimType_PingPong;
        else
            return Fail("Invalid animation type.");
    }
    if (anim.mKind != AnimInfo::AnimType_None) {
        std::int32_t beginDelay = 0;
        std::int32_t endDelay = 0;
        // Delays are read only for animated images. A missing framedelay leaves the record's
        // existing value.
        if (const std::wstring* v = Find(element, L"framedelay"))
            anim.mFrameDelay = WToI(*v);
        if (const std::wstring* v = Find(element, L"begindelay"))
            beginDelay = WToI(*v);
        if (const std::wstring* v = Find(element, L"enddelay"))
            endDelay = WToI(*v);
        if (const std::wstring* v = Find(element, L"perframedelay"))
            ParseIntList(anim.mFrameDelays, *v);
        if (const std::wstring* v = Find(element, L"framemap"))
            ParseIntList(anim.mFrameOrder, *v);
        // Compute gets the larger grid side, so a 1×8 strip passes 8.
        anim.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay);
    }
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element)
{
    FontRes* res = TakeRecord<FontRes>(*this, element, mFontMap);
    if (res == nullptr)
        return false;

    if (const std::wstring* v = Find(element, L"image"))
        res->mImagePath = Narrow(*v);
    if (const std::wstring* v = Find(element, L"tags"))
        res->mTags = Narrow(*v);
    // The test uses the path as written, which works because '!' paths skip the default path.
    res->mSysFont = res->mPath.compare(0, 5, "!sys:") == 0;
    if (res->mSysFont) {
        const std::wstring* size = Find(element, L"size");
        // A missing or non-numeric size reads as 0 and fails the check below.
        res->mSize = size ? WToI(*size) : 0;
        if (res->mSize < 1)
            return Fail("SysFont needs point size");
        res->mBold = Has(element, L"bold");
        res->mItalic = Has(element, L"italic");
        res->mUnderline = Has(element, L"underline");
        res->mShadow = Has(element, L"shadow");
    }
    return true;
}

// The defaults persist across later sections and manifests read by this manager. For example,
// path="img\" gives "img/", path="" gives "/", and idprefix="ui_/" gives "ui_".
bool ResourceManager::ParseSetDefaults(XMLElement* element)
{
    if (const std::wstring* v = Find(element, L"path"))
        mDefaultPath = RemoveOneTrailingSeparator(Narrow(*v)) + "/";
    if (const std::wstring* v = Find(element, L"idprefix"))
        mDefaultIdPrefix = RemoveOneTrailingSeparator(Narrow(*v));
    return true;
}

} // namespace Wren
