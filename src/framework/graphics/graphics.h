// The drawing context: a drawing state (destination, translation, scale, clip, colour, font,
// draw mode, flags) with a stack of saved states. Every operation translates, clips and hands the
// work to one operation of the destination image.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "framework/graphics/matrix.h"
#include "framework/graphics/rect.h"

namespace Wren {

class Font;

class GraphicsState {
public:
    Image* mTarget = nullptr;
    float mTranslateX = 0;
    float mTranslateY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mScaleOriginX = 0;
    float mScaleOriginY = 0;
    Rect mClip;
    Color mColor; // opaque black
    Font* mFont = nullptr;
    std::int32_t mDrawMode = DRAWMODE_NORMAL;
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mColorCodes = true;
    bool mLinearFiltering = false;
    bool mOnScreen3D = false;

    GraphicsState() = default;
    GraphicsState(const GraphicsState& other) = default;
    GraphicsState& operator=(const GraphicsState& other) = default;
    void CopyState(const GraphicsState& other) { *this = other; }
};

class Graphics : public GraphicsState {
public:
    std::list<GraphicsState> mStateStack;

    // A context without an image draws into a process-wide 0 x 0 image: nothing happens.
    explicit Graphics(Image* target = nullptr);
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    Graphics* Duplicate() const;
    void PushState();
    void PopState();

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearFiltering(bool on) { mLinearFiltering = on; }
    bool GetLinearFiltering() const { return mLinearFiltering; }
    void SetScale(float sx, float sy, float originX, float originY)
    {
        mScaleX = sx;
        mScaleY = sy;
        mScaleOriginX = originX;
        mScaleOriginY = originY;
    }
    Image* GetTarget() const { return mTarget; }
    const Rect& GetClipRect() const { return mClip; }

    void Translate(int dx, int dy);
    void ClipRect(int x, int y, int w, int h);
    void ClipRect(const Rect& r) { ClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }

    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& r) { DrawRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawLine(int x1, int y1, int x2, int y2);
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, int w, int h) { DrawImageScaled(image, x, y, w, h); }
    void DrawImagePart(Image* image, int x, int y, const Rect& src);
    void DrawImagePartMirrored(Image* image, int x, int y, const Rect& src, bool mirror);
    void DrawImageScaled(Image* image, int x, int y, int w, int h);
    void DrawImagePartScaled(Image* image, const Rect& dest, const Rect& src);
    void DrawImagePartScaledMirrored(Image* image, const Rect& dest, const Rect& src, bool mirror);
    void DrawImageAtFloat(Image* image, float x, float y);
    void DrawImagePartAtFloat(Image* image, float x, float y, const Rect& src);
    void DrawImageRotatedAtFloat(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* src = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* src = nullptr);
    void DrawImageRotatedAboutCentre(Image* image, int x, int y, double angle, const Rect* src = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y);
    void DrawImageTransformedAtFloat(Image* image, Transform2D& transform, const Rect& src, float x, float y,
                                     bool useFloat);
    void DrawImageTransformed(Image* image, Transform2D& transform, const Rect& src, float x, float y);
    void DrawImagePartBox(const Rect& src, const Rect& dest, Image* image);
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int triangleCount);

    // Text with the current font (nothing without one); y is the baseline.
    void DrawString(const std::wstring& text, int x, int y);
    // Draws (or, with draw false, only measures) text with inline colour codes: "^RRGGBB^" sets
    // the colour's red, green and blue (alpha stays), "^oldclr^" returns to `oldColor` (packed
    // 0xAARRGGBB; -1 = the current colour), "^^" is one "^"; codes count only while mColorCodes
    // is set. Justification 0 centres in `width`, 1 aligns right, other values leave the text at
    // x. A negative length means to the end. Answers the width of the text without its codes;
    // the colour of the last code stays current. A font must be set.
    int DrawColorCodedString(const std::wstring& text, int x, int y, int width, int justification, bool draw = true,
                             int start = 0, int length = -1, std::int32_t oldColor = -1);
    // Draws text word-wrapped into the rectangle's width from its top (x, y and width are used).
    // Line spacing -1 means the font's; a negative length means the whole text. `maxWidth`
    // receives the widest line; `lastWidth`, when given, is the width the first line continues
    // from and receives the last line's width. Answers the text's height; the colour is kept.
    int DrawWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing = -1, int justification = -1,
                        int* maxWidth = nullptr, int length = -1, int* lastWidth = nullptr);
    // The height DrawWordWrapped answers for the text in that width, drawing nothing.
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr);

private:
    const Color& ImageColor() const { return mColorizeImages ? mColor : Color::White; }
};

} // namespace Wren
