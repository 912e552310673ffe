// The commands of the font descriptor language and the legacy width-file reader.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "base/file.h"
#include "framework/app/app_base.h"
#include "framework/graphics/fonts/font_data.h"
#include "framework/graphics/memory_image.h"
#include "framework/app/paths.h"
#include "framework/text/helpers.h"
#include "platform/text.h"

namespace Wren {

namespace {

// What a running command found wrong; reported once the command has ended.
struct CommandFlags {
    // Set when an item of a list is unusable; the item is skipped, the remaining items are still
    // applied, and finish reports the failure afterwards.
    bool invalidParam = false;
    // Set when two lists that must pair up item by item have different lengths; the command then
    // stores nothing from them.
    bool sizeMismatch = false;
};

// Precondition: e is a single element; the cast is not checked.
const std::wstring& TextOf(const DataElement* e) { return static_cast<const SingleDataElementW*>(e)->mValue; }

// Names are upper-cased here, so a name spelled in any case gives the same key; a list is never a
// name.
bool GetName(const DataElement* e, std::wstring& name)
{
    if (e->mIsList)
        return false;
    name = UpperCaseW(TextOf(e));
    return true;
}

// A single integer is read from the element's own text: defines are not looked at.
bool GetInt(const DataElement* e, std::int32_t& value) { return !e->mIsList && ParseIntW(TextOf(e), value); }

// A character item: exactly one character that fits the block table.
bool GetChar(const std::wstring& item, std::uint32_t& code)
{
    // A longer item such as "ab", or an empty one, is refused rather than cut.
    if (item.size() != 1)
        return false;
    code = static_cast<std::uint32_t>(item[0]);
    return code < static_cast<std::uint32_t>(kCharBlockCount * kCharBlockSize);
}

bool GetCharPair(const std::wstring& item, std::uint32_t& first, std::uint32_t& second)
{
    // A kerning pair is exactly two characters, the first and the following one, each inside the
    // block table.
    if (item.size() != 2)
        return false;
    first = static_cast<std::uint32_t>(item[0]);
    second = static_cast<std::uint32_t>(item[1]);
    const auto limit = static_cast<std::uint32_t>(kCharBlockCount * kCharBlockSize);
    return first < limit && second < limit;
}

// Colour channel from a real: value x 255, the fraction cut off, kept inside 32-bit range.
std::int32_t ChannelOf(double v)
{
    // Example: 0.5 gives 127.5 and so 127; 1.0 gives 255.
    const double scaled = v * 255.0;
    // Products outside 32-bit range, where the cast would be undefined, are pinned: positive ones
    // to the maximum, the rest, NaN included since it fails every comparison, to the minimum.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
        return scaled > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

// The commands with their element counts (the command word counted), matched in this order.
struct CommandSpec {
    std::wstring name;
    // Elements in the command, its word counted: Define NAME VALUE has 3.
    std::size_t count;
};

const CommandSpec* FindCommand(const std::wstring& upperName)
{
    static const CommandSpec kCommands[] = {
        {L"Define", 3},
        {L"CreateHorzSpanRectList", 4},
        {L"SetDefaultPointSize", 2},
        {L"SetCharMap", 3},
        {L"CreateLayer", 2},
        {L"CreateLayerFrom", 3},
        {L"LayerRequireTags", 3},
        {L"LayerExcludeTags", 3},
        {L"LayerPointRange", 4},
        {L"LayerSetPointSize", 3},
        {L"LayerSetImage", 3},
        {L"LayerSetDrawMode", 3},
        {L"LayerSetColorMult", 3},
        {L"LayerSetColorAdd", 3},
        {L"LayerSetAscent", 3},
        {L"LayerSetAscentPadding", 3},
        {L"LayerSetLineSpacingOffset", 3},
        {L"LayerSetOffset", 3},
        {L"LayerSetCharWidths", 4},
        {L"LayerSetSpacing", 3},
        {L"LayerSetImageMap", 4},
        {L"LayerSetCharOffsets", 4},
        {L"LayerSetKerningPairs", 4},
        {L"LayerSetBaseOrder", 3},
        {L"LayerSetCharOrders", 4},
    };
    // A linear search over upper-cased spellings, so a command word matches in any case; the first
    // matching entry wins.
    for (const CommandSpec& c : kCommands)
        if (UpperCaseW(c.name) == upperName)
            return &c;
    return nullptr;
}

// Defines may name defines, so each "Define" can double the size of a value: values are kept
// below this many elements so that a short descriptor cannot exhaust memory.
constexpr std::size_t kMaxDefineElements = 1u << 16;

// The element itself plus every descendant, with no define resolved: a list of two single values
// counts 3.
std::size_t ElementCount(const DataElement* e)
{
    std::size_t n = 1;
    if (e->mIsList)
        for (const DataElement* child : static_cast<const ListDataElement*>(e)->mElements)
            n += ElementCount(child);
    return n;
}

} // namespace

// Runs one descriptor command whose p[0] is the command word. The parameter count is checked
// against the table before any branch reads p[1] onward, so each branch may index up to its count
// minus one. Errors go out through Fail; a branch meeting bad items in a list keeps going and
// reports through finish at the end.
bool FontData::HandleCommand(ListDataElement* params)
{
    const std::vector<DataElement*>& p = params->mElements;
    const std::wstring command = UpperCaseW(TextOf(p[0]));
    CommandFlags flags;

    const CommandSpec* spec = FindCommand(command);
    if (spec == nullptr)
        return Fail(L"Unknown Command");
    if (p.size() != spec->count)
        return Fail(L"Invalid Number of Parameters");
    // Compares with the table's own spelling, which spec points at, so branches match whatever
    // case the descriptor used.
    auto is = [&](const wchar_t* name) { return spec->name == name; };
    auto finish = [&]() {
        // finish turns the flags into one failure only after every item has been tried.
        if (flags.invalidParam)
            return Fail(L"Invalid Paramater Type");
        if (flags.sizeMismatch)
            return Fail(L"List Size Mismatch");
        return true;
    };
    auto invalid = [&]() { return Fail(L"Invalid Paramater Type"); };
    // Commands of a layer and one single integer.
    auto layerInt = [&](std::int32_t FontLayer::*field) {
        FontLayer* layer = nullptr;
        std::int32_t v = 0;
        if (!GetLayer(p[1], layer) || !GetInt(p[2], v))
            return invalid();
        // The pointer to member lets this one lambda set any of the layer's integer fields.
        layer->*field = v;
        return true;
    };
    // Tags are upper-cased and appended, so repeated commands on one layer add to the earlier tags
    // rather than replacing them.
    auto layerTags = [&](std::vector<std::wstring> FontLayer::*field) {
        FontLayer* layer = nullptr;
        std::vector<std::wstring> tags;
        if (!GetLayer(p[1], layer) || !GetStringList(p[2], tags))
            return invalid();
        for (const std::wstring& t : tags)
            (layer->*field).push_back(UpperCaseW(t));
        return true;
    };
    // Exactly four reals, each scaled by ChannelOf and passed to Color in the order given.
    auto layerColor = [&](Color FontLayer::*field) {
        FontLayer* layer = nullptr;
        std::vector<double> v;
        if (!GetLayer(p[1], layer) || !GetDoubleList(p[2], v) || v.size() != 4)
            return invalid();
        layer->*field = Color(ChannelOf(v[0]), ChannelOf(v[1]), ChannelOf(v[2]), ChannelOf(v[3]));
        return true;
    };
    // Replaces a define (the old value is deleted first).
    auto setDefine = [&](const std::wstring& name, DataElement* value) {
        // mDefineMap owns its values: a replaced value is deleted, and a null value only removes
        // the name.
        auto it = mDefineMap.find(name);
        if (it != mDefineMap.end()) {
            delete it->second;
            mDefineMap.erase(it);
        }
        if (value)
            mDefineMap[name] = value;
    };
    // A new layer is appended and named; a used name keeps its first layer.
    auto addLayer = [&](const std::wstring& name, FontLayer&& layerValue) {
        // The layer is appended before the name is checked, so a duplicate name still adds a layer
        // that no name reaches, and the command answers true after Fail. The map keeps the address
        // of the list's last element, so growing the list must not move earlier layers.
        mFontLayerList.push_back(std::move(layerValue));
        if (mFontLayerMap.count(name)) {
            Fail(L"Layer Already Exists");
            return true;
        }
        mFontLayerMap[name] = &mFontLayerList.back();
        return true;
    };
    // The per-character commands: layer, CHARS and a second list read by `readSecond`; `store`
    // takes each good character with its index.
    auto perChar = [&](auto readSecond, auto store) {
        FontLayer* layer = nullptr;
        std::vector<std::wstring> chars;
        if (!GetLayer(p[1], layer) || !GetStringList(p[2], chars))
            return invalid();
        std::size_t count = 0;
        // readSecond reads the second list and gives its length; store answers false to stop the
        // whole command.
        if (!readSecond(count))
            return invalid();
        // Lengths must match before anything is stored, since item i of one list pairs with item i
        // of the other.
        if (count != chars.size()) {
            flags.sizeMismatch = true;
            return finish();
        }
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::uint32_t code = 0;
            // A bad character is skipped; the others are still stored, and the failure is reported
            // after the loop.
            if (!GetChar(chars[i], code)) {
                flags.invalidParam = true;
                continue;
            }
            if (!store(*layer, code, i))
                return false;
        }
        return finish();
    };

    bool result = true;
    if (is(L"Define")) {
        std::wstring name;
        // A name that IsLiteralToken accepts is refused.
        if (!GetName(p[1], name) || IsLiteralToken(name))
            return invalid();
        // The old value goes before the new one is built, so a failure below leaves the name
        // undefined.
        setDefine(name, nullptr);
        DataElement* value = nullptr;
        // Refused before anything is built: with A a list of 40000 values, (A A) counts 1 + 2 x
        // 40001 = 80003, over the limit of 65536.
        if (p[2]->mIsList && ResolvedCount(p[2]) > kMaxDefineElements)
            return invalid();
        if (p[2]->mIsList) {
            // Held in a unique_ptr so that a failed ResolveList frees the partial list.
            auto list = std::make_unique<ListDataElement>();
            if (!ResolveList(static_cast<ListDataElement*>(p[2]), list.get()))
                return false;
            value = list.release();
        } else if (DataElement* define = FindDefine(TextOf(p[2])))
            value = define->Duplicate();
        else
            value = p[2]->Duplicate();
        // The map deletes what it holds, so each path above hands it an element of its own: a
        // resolved list, or a Duplicate of a define's value or of the parameter.
        setDefine(name, value);
    } else if (is(L"CreateHorzSpanRectList")) {
        std::wstring name;
        std::vector<std::int32_t> rect, widths;
        if (!GetName(p[1], name) || !GetIntList(p[2], rect) || rect.size() != 4 || !GetIntList(p[3], widths))
            return invalid();
        auto list = std::make_unique<ListDataElement>();
        // Summed in 64 bits so a long width list cannot overflow x.
        std::int64_t sum = 0;
        for (std::int32_t w : widths) {
            auto* r = new ListDataElement();
            list->mElements.push_back(r);
            for (std::int64_t v : {rect[0] + sum, std::int64_t(rect[1]), std::int64_t(w), std::int64_t(rect[3])})
                r->mElements.push_back(new SingleDataElementW(std::to_wstring(v)));
            sum += w;
        }
        setDefine(name, list.release());
    } else if (is(L"SetDefaultPointSize")) {
        std::int32_t v = 0;
        if (!GetInt(p[1], v))
            return invalid();
        mDefaultPointSize = v;
    } else if (is(L"SetCharMap")) {
        std::vector<std::wstring> from, to;
        if (!GetStringList(p[1], from) || !GetStringList(p[2], to))
            return invalid();
        if (from.size() != to.size())
            flags.sizeMismatch = true;
        else
            for (std::size_t i = 0; i < from.size(); ++i) {
                if (from[i].size() != 1 || to[i].size() != 1) {
                    flags.invalidParam = true;
                    continue;
                }
                // Both codes are taken modulo 256, so the map has 256 entries: code 0x141 maps
                // entry 0x41.
                mCharMap[static_cast<std::uint32_t>(from[i][0]) % 256] =
                    static_cast<std::uint8_t>(static_cast<std::uint32_t>(to[i][0]) % 256);
            }
        result = finish();
    } else if (is(L"CreateLayer")) {
        std::wstring name;
        if (!GetName(p[1], name))
            return invalid();
        result = addLayer(name, FontLayer(this));
    } else if (is(L"CreateLayerFrom")) {
        std::wstring name;
        FontLayer* source = nullptr;
        if (!GetName(p[1], name) || !GetLayer(p[2], source))
            return invalid();
        // The new layer starts as a copy of the source layer's settings.
        result = addLayer(name, FontLayer(*source));
    } else if (is(L"LayerRequireTags"))
        result = layerTags(&FontLayer::mRequiredTags);
    else if (is(L"LayerExcludeTags"))
        result = layerTags(&FontLayer::mExcludedTags);
    else if (is(L"LayerPointRange")) {
        FontLayer* layer = nullptr;
        std::int32_t lo = 0, hi = 0;
        if (!GetLayer(p[1], layer) || !GetInt(p[2], lo) || !GetInt(p[3], hi))
            return invalid();
        layer->mMinPointSize = lo;
        layer->mMaxPointSize = hi;
    } else if (is(L"LayerSetPointSize"))
        result = layerInt(&FontLayer::mPointSize);
    else if (is(L"LayerSetImage")) {
        FontLayer* layer = nullptr;
        std::wstring file;
        if (!GetLayer(p[1], layer) || !GetStringValue(p[2], file))
            return invalid();
        // The file name is resolved against the directory of the descriptor file.
        const std::string path = ResolvePath(platform::text::wide_to_utf8(file), GetPathDirectory(mSourceFile));
        // Images are cached by resolved path, so layers naming one file share one reference and it
        // is acquired and palettized once.
        auto cached = mImageMap.find(path);
        if (cached != mImageMap.end()) {
            layer->mImage = cached->second;
            return true;
        }
        bool isNew = false;
        SharedImageRef ref;
        // Without an app the reference stays empty and the command fails.
        if (mApp != nullptr)
            ref = mApp->AcquireSharedImage(path, "", &isNew);
        if (ref.GetImage() == nullptr)
            return Fail(L"Failed to Load Image");
        // Only an image that AcquireSharedImage reports as new is palettized, so one already
        // shared is not palettized again here.
        if (isNew)
            ref.GetImage()->Palettize();
        layer->mImage = ref;
        mImageMap[path] = ref;
    } else if (is(L"LayerSetDrawMode")) {
        FontLayer* layer = nullptr;
        std::int32_t mode = 0;
        if (!GetLayer(p[1], layer) || !GetInt(p[2], mode) || (mode != 0 && mode != 1))
            return invalid();
        layer->mDrawMode = mode;
    } else if (is(L"LayerSetColorMult"))
        result = layerColor(&FontLayer::mColorMult);
    else if (is(L"LayerSetColorAdd"))
        result = layerColor(&FontLayer::mColorAdd);
    else if (is(L"LayerSetAscent"))
        result = layerInt(&FontLayer::mAscent);
    else if (is(L"LayerSetAscentPadding"))
        result = layerInt(&FontLayer::mAscentPadding);
    else if (is(L"LayerSetLineSpacingOffset"))
        result = layerInt(&FontLayer::mLineSpacingOffset);
    else if (is(L"LayerSetOffset")) {
        FontLayer* layer = nullptr;
        std::vector<std::int32_t> v;
        if (!GetLayer(p[1], layer) || !GetIntList(p[2], v) || v.size() != 2)
            return invalid();
        layer->mOffsetX = v[0];
        layer->mOffsetY = v[1];
    } else if (is(L"LayerSetCharWidths") || is(L"LayerSetCharOrders")) {
        // Widths and orders share this code and differ only in the CharData field written;
        // values[i] belongs to the i-th character.
        const bool widths = is(L"LayerSetCharWidths");
        std::vector<std::int32_t> values;
        result = perChar([&](std::size_t& n) { return GetIntList(p[3], values) && ((n = values.size()), true); },
                         [&](FontLayer& layer, std::uint32_t code, std::size_t i) {
                             CharData* c = layer.GetCharData(code);
                             (widths ? c->mWidth : c->mOrder) = values[i];
                             return true;
                         });
    } else if (is(L"LayerSetSpacing"))
        result = layerInt(&FontLayer::mSpacing);
    else if (is(L"LayerSetImageMap")) {
        // Each character gets its rectangle inside the layer's image, so LayerSetImage must have
        // run on this layer first.
        FontLayer* layer = nullptr;
        std::vector<std::wstring> chars;
        ListDataElement rects;
        if (!GetLayer(p[1], layer) || !GetStringList(p[2], chars) || !GetListValue(p[3], &rects))
            return invalid();
        if (chars.size() != rects.mElements.size()) {
            flags.sizeMismatch = true;
            return finish();
        }
        MemoryImage* image = layer->mImage.GetImage();
        if (image == nullptr)
            return Fail(L"Layer image not set");
        const std::int64_t w = image->GetWidth();
        const std::int64_t h = image->GetHeight();
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::uint32_t code = 0;
            std::vector<std::int32_t> r;
            // An item that is no single character, or whose rectangle is not a list of four
            // integers, is skipped and reported at the end.
            if (!GetChar(chars[i], code) || !rects.mElements[i]->mIsList || !GetIntList(rects.mElements[i], r) ||
                r.size() != 4) {
                flags.invalidParam = true;
                continue;
            }
            // Checked in 64 bits so x + width cannot overflow past the test: in an image 100 wide,
            // (90,0,20,10) reaches 110 and fails the command at once, characters already set
            // keeping their rectangles.
            if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || std::int64_t(r[0]) + r[2] > w ||
                std::int64_t(r[1]) + r[3] > h)
                return Fail(L"Image rectangle out of bounds");
            layer->GetCharData(code)->mImageRect = Rect(r[0], r[1], r[2], r[3]);
        }
        // The layer height is recomputed over every character with data, not only this command's:
        // the largest rectangle height plus Y offset, clamped to the 32-bit maximum.
        std::int64_t height = 0;
        for (const auto& block : layer->mCharData)
            if (block)
                for (int i = 0; i < kCharBlockSize; ++i)
                    height = std::max(height, std::int64_t(block[i].mImageRect.mHeight) + block[i].mOffsetY);
        layer->mHeight =
            static_cast<std::int32_t>(std::min<std::int64_t>(height, std::numeric_limits<std::int32_t>::max()));
        result = finish();
    } else if (is(L"LayerSetCharOffsets")) {
        ListDataElement offsets;
        result = perChar(
            [&](std::size_t& n) { return GetListValue(p[3], &offsets) && ((n = offsets.mElements.size()), true); },
            [&](FontLayer& layer, std::uint32_t code, std::size_t i) {
                std::vector<std::int32_t> v;
                // A bad offset item marks the failure but answers true, so the remaining
                // characters are still set.
                if (!offsets.mElements[i]->mIsList || !GetIntList(offsets.mElements[i], v) || v.size() != 2) {
                    flags.invalidParam = true;
                    return true;
                }
                CharData* c = layer.GetCharData(code);
                c->mOffsetX = v[0];
                c->mOffsetY = v[1];
                return true;
            });
    } else if (is(L"LayerSetKerningPairs")) {
        FontLayer* layer = nullptr;
        std::vector<std::wstring> pairs;
        std::vector<std::int32_t> values;
        if (!GetLayer(p[1], layer) || !GetStringList(p[2], pairs) || !GetIntList(p[3], values))
            return invalid();
        if (pairs.size() != values.size())
            flags.sizeMismatch = true;
        else
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                std::uint32_t first = 0, second = 0;
                if (!GetCharPair(pairs[i], first, second)) {
                    flags.invalidParam = true;
                    continue;
                }
                // Kerning belongs to characters that have data: a pair whose first character's
                // block is missing ends the list (earlier findings are still reported).
                if (!layer->mCharData[first / kCharBlockSize])
                    break;
                // The value keeps only its low byte, read as signed: 200 becomes -56, -3 stays -3.
                layer->mCharData[first / kCharBlockSize][first % kCharBlockSize]
                    .mKerningOffsets[static_cast<std::uint16_t>(second)] =
                    static_cast<std::int8_t>(static_cast<std::uint8_t>(values[i] & 0xFF));
            }
        result = finish();
    } else if (is(L"LayerSetBaseOrder"))
        result = layerInt(&FontLayer::mBaseOrder);
    return result;
}

// Estimates a value's size after one level of define substitution: a list counts itself and its
// items, a define's name counts the define's whole element tree, and a quoted, empty, literal or
// unknown text counts 1. The define's own contents go through ElementCount, which resolves no name
// again.
std::size_t FontData::ResolvedCount(const DataElement* element)
{
    if (element->mIsList) {
        std::size_t n = 1;
        for (const DataElement* child : static_cast<const ListDataElement*>(element)->mElements)
            n += ResolvedCount(child);
        return n;
    }
    const std::wstring& text = TextOf(element);
    if (text.empty() || text[0] == L'\'' || text[0] == L'"' || IsLiteralToken(text))
        return 1;
    const DataElement* define = FindDefine(text);
    return define ? ElementCount(define) : 1;
}

// Loads a font from an image strip and a width file holding the space width, the ascent, then
// pairs of a character byte and its width, the pictures lying side by side from the image's left
// edge. Letters left without width in one case are then mapped to the other.
bool FontData::LoadLegacy(MemoryImage* image, const std::string& path)
{
    if (mLoaded)
        return false;
    // The single layer, named by the empty string, exists from here on even when the load fails
    // below.
    mFontLayerList.emplace_back(this);
    FontLayer& layer = mFontLayerList.back();
    mFontLayerMap[L""] = &layer;
    if (image == nullptr)
        return false;
    layer.mImage = image;
    // Height and ascent start at the image's height; the file's second number then replaces the
    // ascent.
    layer.mHeight = image->GetHeight();
    layer.mAscent = image->GetHeight();

    std::string text;
    if (!ravel::read_whole_file(path.c_str(), text))
        return false;
    mSourceFile = path;

    std::size_t pos = 0;
    auto skipBlanks = [&]() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    };
    // A decimal number as the C library's formatted input reads it; false leaves the value.
    auto readNumber = [&](std::int32_t& value) {
        skipBlanks();
        std::size_t end = pos;
        if (end < text.size() && (text[end] == '-' || text[end] == '+'))
            ++end;
        // At least one digit must follow the optional sign, so a lone "-" reads nothing and pos
        // stays put.
        const std::size_t digits = end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == digits)
            return false;
        std::int32_t v = 0;
        // If ParseInt refuses the digits, pos and value are left unchanged.
        if (!ParseInt(text.substr(pos, end - pos), v))
            return false;
        pos = end;
        value = v;
        return true;
    };

    CharData* space = layer.GetCharData(' ');
    // Results are not checked: a missing space width keeps its earlier value and a missing ascent
    // stays the image height.
    readNumber(space->mWidth);
    readNumber(layer.mAscent);
    if (space->mWidth < 0)
        return false;

    const std::int64_t imageWidth = image->GetWidth();
    std::int64_t x = 0;
    for (;;) {
        skipBlanks();
        if (pos >= text.size())
            break;
        // Any non-blank byte names a character, whose code is 0 to 255 whatever the file's
        // encoding.
        const auto c = static_cast<unsigned char>(text[pos++]);
        std::int32_t w = 0;
        // Text "a 5 b 7" puts a at x 0, width 5, and b at x 5, width 7. A character with no number
        // after it gets width 0 and ends the list.
        const bool gotWidth = readNumber(w);
        // Widths are laid side by side from the left edge: a negative one or one that runs past
        // the image would give pictures outside it.
        if (w < 0 || x + w > imageWidth)
            return false;
        CharData* entry = layer.GetCharData(c);
        entry->mImageRect = Rect(static_cast<std::int32_t>(x), 0, w, image->GetHeight());
        entry->mWidth = w;
        x += w;
        if (!gotWidth)
            break;
    }

    // Letters the file left without width borrow the other case: with only a to z given, A maps to
    // a; a letter present in both cases keeps its own.
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        const int lower = upper - 'A' + 'a';
        if (layer.mCharData[0][upper].mWidth == 0 && layer.mCharData[0][lower].mWidth != 0)
            mCharMap[upper] = static_cast<std::uint8_t>(lower);
    }
    for (int lower = 'a'; lower <= 'z'; ++lower) {
        const int upper = lower - 'a' + 'A';
        if (layer.mCharData[0][lower].mWidth == 0 && layer.mCharData[0][upper].mWidth != 0)
            mCharMap[lower] = static_cast<std::uint8_t>(upper);
    }
    mLoaded = true;
    return true;
}

} // namespace Wren
