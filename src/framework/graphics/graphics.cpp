/*
 * Implements the drawing context's operations: each one adds the float translation to its
 * coordinates, turns the sum into an int pixel position with TruncCoord, limits the work to mClip
 * and passes it to one operation of mTarget, with the current draw mode and, for images, white
 * unless colourizing is on. PushState and PopState save and restore whole GraphicsState copies,
 * while a copied context shares the target but starts with an empty stack. Text goes through the
 * font: DrawColorCodedString splits text at colour codes, and DrawWordWrapped measures character
 * by character with kerning and hands each finished line to DrawColorCodedString.
 */
#include "framework/graphics/graphics.h"

#include "base/saturating.h"
#include "framework/graphics/fonts/font.h"

#include <cmath>

namespace Wren {

namespace {

// The destination of a context made without an image: 0 x 0, draws nothing.
Image& NullTarget()
{
    // The base Image's drawing operations have empty bodies, so every context made without a
    // target draws nothing into this one shared object, which is built on first use.
    static Image image;
    return image;
}

// Each sum of a coordinate and the float translation goes through this before it becomes an int
// pixel coordinate.
constexpr auto& TruncCoord = ravel::saturating_trunc;

} // namespace

Graphics::Graphics(Image* target)
{
    mTarget = target ? target : &NullTarget();
    // The clip starts as the whole destination, and ClipRect can only shrink it from here.
    mClip = Rect(0, 0, mTarget->mWidth, mTarget->mHeight);
    // Drawing onto the display's 3-D screen image goes through the hardware renderer.
    mOnScreen3D = mTarget->IsScreen3D();
}

// Only the GraphicsState part is copied, so the copy's mStateStack is empty and PopState on it
// restores nothing saved on the original. DrawImagePartBox relies on this to narrow the clip for a
// while without touching its own context.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

// The caller owns the returned context and must delete it.
Graphics* Graphics::Duplicate() const { return new Graphics(*this); }

// Slices *this to its GraphicsState, so the saved entry holds the target, translation, clip,
// colour, font pointer and flags, but not the stack itself.
void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState()
{
    // Popping with nothing saved leaves the state as it is.
    if (mStateStack.empty())
        return;
    // CopyState assigns every field, including mTarget and mOnScreen3D, so a pop also brings back
    // the destination that was current at the push.
    CopyState(mStateStack.back());
    mStateStack.pop_back();
}

void Graphics::Translate(int dx, int dy)
{
    // Translations accumulate, and being floats they keep any fraction for the AtFloat image
    // calls.
    mTranslateX += dx;
    mTranslateY += dy;
}

void Graphics::ClipRect(int x, int y, int w, int h)
{
    // The new rectangle is in translated coordinates and is intersected with the old clip, so only
    // PopState can widen the clip again.
    mClip = mClip.Intersection(Rect(TruncCoord(x + mTranslateX), TruncCoord(y + mTranslateY), w, h));
}

// ---- fills and lines ----

void Graphics::FillRect(int x, int y, int w, int h)
{
    // A fully transparent colour draws nothing, and the target is not called at all.
    if (mColor.mAlpha == 0)
        return;
    // The rectangle may be empty after clipping, and it is still handed to the target.
    const Rect r = Rect(TruncCoord(x + mTranslateX), TruncCoord(y + mTranslateY), w, h).Intersection(mClip);
    mTarget->FillRect(r, mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (mColor.mAlpha == 0)
        return;
    const int X = TruncCoord(x + mTranslateX);
    const int Y = TruncCoord(y + mTranslateY);
    // The outline covers w + 1 by h + 1 pixels: for DrawRect(0, 0, 10, 5) the top row is 11 pixels
    // at y 0, the bottom row is at y 5, and the sides are at x 0 and x 10 over y 1 to 4.
    const Rect outline(X, Y, w + 1, h + 1);
    // Only when the whole outline lies inside the clip does the target draw it in one call,
    // because the target's DrawRect is given no clip.
    if (outline.Intersection(mClip) == outline) {
        mTarget->DrawRect(Rect(X, Y, w, h), mColor, mDrawMode);
        return;
    }
    // The four pieces use untranslated coordinates, since FillRect translates and clips each one
    // itself.
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const
{
    // The clip's right and bottom edges are exclusive, so points are kept within L to R - 1 and T
    // to B - 1.
    const double L = mClip.mX, T = mClip.mY;
    const double R = double(mClip.mX) + mClip.mWidth, B = double(mClip.mY) + mClip.mHeight;
    // The endpoints are ordered by x here and by y below, so the clipped line may come back with
    // its ends swapped. A slope is only divided out when the line crosses that edge, which means
    // the two coordinates differ and the division is never by zero.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 < L) {
        if (x2 < L)
            return false;
        // Moves the left end along the line to x = L. With the clip at (0, 0, 100, 100), the line
        // (-10, 0) to (10, 20) has slope 1, so y1 becomes 0 + 1 x 10 = 10 and x1 becomes 0.
        y1 += (y2 - y1) / (x2 - x1) * (L - x1);
        x1 = L;
    }
    if (x2 >= R) {
        if (x1 >= R)
            return false;
        y2 += (y2 - y1) / (x2 - x1) * ((R - 1) - x2);
        x2 = R - 1;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < T) {
        if (y2 < T)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (T - y1);
        y1 = T;
    }
    if (y2 >= B) {
        if (y1 >= B)
            return false;
        x2 += (x2 - x1) / (y2 - y1) * ((B - 1) - y2);
        y2 = B - 1;
    }
    return true;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    // Works in doubles, so adding the translation cannot overflow an int before clipping.
    double fx1 = x1 + double(mTranslateX), fy1 = y1 + double(mTranslateY);
    double fx2 = x2 + double(mTranslateX), fy2 = y2 + double(mTranslateY);
    if (!ClipLine(fx1, fy1, fx2, fy2))
        return;
    mTarget->DrawLine(fx1, fy1, fx2, fy2, mColor, mDrawMode);
}

// ---- images ----

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (!image)
        return;
    // With a scale set, the image goes through DrawImagePart, which handles the scaled placement.
    if (mScaleX != 1 || mScaleY != 1) {
        DrawImagePart(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
        return;
    }
    const int X = TruncCoord(x + mTranslateX);
    const int Y = TruncCoord(y + mTranslateY);
    const Rect r = Rect(X, Y, image->mWidth, image->mHeight).Intersection(mClip);
    // The source offset is how far clipping moved the destination corner. A 20 x 20 image at X =
    // -5 with the clip starting at 0 gives r.mX = 0 and a source of x 5, width 15.
    if (r.mWidth >= 1 && r.mHeight >= 1)
        mTarget->Blit(image, r.mX, r.mY, Rect(r.mX - X, r.mY - Y, r.mWidth, r.mHeight), ImageColor(), mDrawMode);
}

void Graphics::DrawImagePart(Image* image, int x, int y, const Rect& s)
{
    if (!image)
        return;
    // A source rectangle that runs past the image's right or bottom edge draws nothing.
    if (s.mX + s.mWidth > image->mWidth || s.mY + s.mHeight > image->mHeight)
        return;
    const float fx = x + mTranslateX;
    const float fy = y + mTranslateY;
    if (mScaleX != 1 || mScaleY != 1) {
        // Scaled placement keeps positions relative to the scale origin: the corner is origin +
        // floor((position - origin) x scale) and the size is ceil(size x scale). With scale 2,
        // origin 0, fy 10 and a source 7 high, the top is 20 and the height 14. The clip is passed
        // on for the target to apply.
        const float hh = std::ceil(mScaleY * s.mHeight);
        const float ww = std::ceil(s.mWidth * mScaleX);
        const float ty = std::floor((TruncCoord(fy) - mScaleOriginY) * mScaleY);
        const float tx = std::floor((TruncCoord(fx) - mScaleOriginX) * mScaleX);
        mTarget->BlitStretched(
            image, Rect(TruncCoord(tx + mScaleOriginX), TruncCoord(ty + mScaleOriginY), TruncCoord(ww), TruncCoord(hh)),
            s, mClip, ImageColor(), mDrawMode, mFastStretch);
        return;
    }
    const int X = TruncCoord(fx);
    const int Y = TruncCoord(fy);
    const Rect r = Rect(X, Y, s.mWidth, s.mHeight).Intersection(mClip);
    if (r.mWidth > 0 && r.mHeight > 0)
        mTarget->Blit(image, r.mX, r.mY, Rect(s.mX + r.mX - X, s.mY + r.mY - Y, r.mWidth, r.mHeight), ImageColor(),
                      mDrawMode);
}

void Graphics::DrawImagePartMirrored(Image* image, int x, int y, const Rect& s, bool mirror)
{
    if (!mirror) {
        DrawImagePart(image, x, y, s);
        return;
    }
    if (!image)
        return;
    if (s.mX + s.mWidth > image->mWidth || s.mY + s.mHeight > image->mHeight)
        return;
    // This path ignores the context's scale.
    const int X = TruncCoord(x + mTranslateX);
    const int Y = TruncCoord(y + mTranslateY);
    const Rect r = Rect(X, Y, s.mWidth, s.mHeight).Intersection(mClip);
    if (r.mWidth < 1 || r.mHeight < 1)
        return;
    mTarget->BlitMirrored(image, r.mX, r.mY,
                          Rect(s.mX + s.mWidth + X - r.mX - r.mWidth, s.mY + r.mY - Y, r.mWidth, r.mHeight),
                          ImageColor(), mDrawMode);
}

void Graphics::DrawImageScaled(Image* image, int x, int y, int w, int h)
{
    if (!image)
        return;
    // The destination size w by h is not multiplied by the context's scale, and clipping happens
    // in the target through mClip.
    mTarget->BlitStretched(image, Rect(TruncCoord(x + mTranslateX), TruncCoord(y + mTranslateY), w, h),
                           Rect(0, 0, image->mWidth, image->mHeight), mClip, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImagePartScaled(Image* image, const Rect& dest, const Rect& src)
{
    if (!image)
        return;
    mTarget->BlitStretched(
        image, Rect(TruncCoord(dest.mX + mTranslateX), TruncCoord(dest.mY + mTranslateY), dest.mWidth, dest.mHeight),
        src, mClip, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImagePartScaledMirrored(Image* image, const Rect& dest, const Rect& src, bool mirror)
{
    if (!mirror) {
        DrawImagePartScaled(image, dest, src);
        return;
    }
    if (!image)
        return;
    mTarget->BlitStretchedMirrored(
        image, Rect(TruncCoord(dest.mX + mTranslateX), TruncCoord(dest.mY + mTranslateY), dest.mWidth, dest.mHeight),
        src, mClip, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageAtFloat(Image* image, float x, float y)
{
    if (!image)
        return;
    // The translation is added as a float and nothing is truncated, so sub-pixel placement is left
    // to the target.
    mTarget->BlitAtFloat(image, x + mTranslateX, y + mTranslateY, Rect(0, 0, image->mWidth, image->mHeight), mClip,
                         ImageColor(), mDrawMode);
}

void Graphics::DrawImagePartAtFloat(Image* image, float x, float y, const Rect& src)
{
    if (!image)
        return;
    mTarget->BlitAtFloat(image, x + mTranslateX, y + mTranslateY, src, mClip, ImageColor(), mDrawMode);
}

void Graphics::DrawImageRotatedAtFloat(Image* image, float x, float y, double angle, float centerX, float centerY,
                                       const Rect* src)
{
    if (!image)
        return;
    // A null src means the whole image.
    const Rect s = src ? *src : Rect(0, 0, image->mWidth, image->mHeight);
    mTarget->BlitRotated(image, x + mTranslateX, y + mTranslateY, s, mClip, ImageColor(), mDrawMode, angle, centerX,
                         centerY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY, const Rect* src)
{
    DrawImageRotatedAtFloat(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                            static_cast<float>(centerY), src);
}

void Graphics::DrawImageRotatedAboutCentre(Image* image, int x, int y, double angle, const Rect* src)
{
    if (!image)
        return;
    const int w = src ? src->mWidth : image->mWidth;
    const int h = src ? src->mHeight : image->mHeight;
    // The centre uses integer halves, so a 7-pixel-wide source turns about x 3.
    DrawImageRotatedAtFloat(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(w / 2),
                            static_cast<float>(h / 2), src);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y)
{
    if (!image)
        return;
    // Only this path and DrawTexturedTriangles pass mLinearFiltering to the target.
    mTarget->BlitTransformed(image, x + mTranslateX, y + mTranslateY, matrix, mClip, ImageColor(), mDrawMode, src,
                             mLinearFiltering);
}

void Graphics::DrawImageTransformedAtFloat(Image* image, Transform2D& t, const Rect& s, float x, float y, bool useFloat)
{
    if (!image)
        return;
    const float hw = s.mWidth * 0.5f;
    const float hh = s.mHeight * 0.5f;
    // The float form onto the 3-D screen image takes the matrix path (the renderer draws it whole).
    if (t.mComplex || (useFloat && mOnScreen3D)) {
        DrawImageMatrix(image, t.GetMatrix(), s, x, y);
        return;
    }
    if (t.mHaveRot) {
        // The rotation centre is the middle of the source moved back by the pre-translation, and
        // the corner is placed so that this centre lands at x plus the post-translation. The 0.5
        // rounds to the nearest pixel when truncated.
        const float cx = hw - t.mPreTransX;
        const float cy = hh - t.mPreTransY;
        const float X = x + t.mPostTransX - cx + 0.5f;
        const float Y = y + t.mPostTransY - cy + 0.5f;
        if (useFloat)
            DrawImageRotatedAtFloat(image, X, Y, t.mRot, cx, cy, &s);
        else
            DrawImageRotated(image, TruncCoord(X), TruncCoord(Y), t.mRot, TruncCoord(cx), TruncCoord(cy), &s);
        return;
    }
    if (t.mHaveScale) {
        const bool mirrored = t.mScaleX == -1.0f;
        // A scale of exactly -1 across and 1 down is an unscaled horizontal mirror.
        if (mirrored && t.mScaleY == 1.0f) {
            DrawImagePartMirrored(image, TruncCoord(x + t.mPostTransX + t.mPreTransX - hw + 0.5f),
                                  TruncCoord(y + t.mPostTransY + t.mPreTransY - hh + 0.5f), s, true);
            return;
        }
        // The destination is centred on x plus the post-translation and sized 2 x half x scale. A
        // 10 x 6 source at scale 2 with x 100 and no translation gives left 90 and width 20. When
        // mirrored with another vertical scale, the width stays 1 x the source.
        const float k = mirrored ? 1.0f : t.mScaleX;
        DrawImagePartScaledMirrored(image,
                                    Rect(TruncCoord(x + t.mPostTransX - hw * k),
                                         TruncCoord(y + t.mPostTransY - hh * t.mScaleY), TruncCoord(2 * hw * k),
                                         TruncCoord(2 * hh * t.mScaleY)),
                                    s, mirrored);
        return;
    }
    // With no rotation or scale, the source's centre lands on the position plus both translations,
    // and the 0.5 rounds before truncation.
    const float X = x + t.mPostTransX + t.mPreTransX - hw + 0.5f;
    const float Y = y + t.mPostTransY + t.mPreTransY - hh + 0.5f;
    if (useFloat)
        DrawImagePartAtFloat(image, X, Y, s);
    else
        DrawImagePart(image, TruncCoord(X), TruncCoord(Y), s);
}

void Graphics::DrawImageTransformed(Image* image, Transform2D& transform, const Rect& src, float x, float y)
{
    // Always the integer path, so every position is truncated to whole pixels.
    DrawImageTransformedAtFloat(image, transform, src, x, y, false);
}

void Graphics::DrawImagePartBox(const Rect& s, const Rect& d, Image* image)
{
    // Rejecting empty sources keeps mw and mh at least 1 below: for widths 1 and 2 cw is 0 and mw
    // is the whole width, so the tile counts never divide by zero.
    if (!image || s.mWidth < 1 || s.mHeight < 1)
        return;
    // Corners take a third of the source and the middle takes the rest. A 10-pixel source gives
    // corners of 3 and a middle of 4.
    const int cw = s.mWidth / 3;
    const int ch = s.mHeight / 3;
    const int mw = s.mWidth - 2 * cw;
    const int mh = s.mHeight - 2 * ch;

    // The four corners are drawn unscaled at the destination's corners.
    DrawImagePart(image, d.mX, d.mY, Rect(s.mX, s.mY, cw, ch));
    DrawImagePart(image, d.mX + d.mWidth - cw, d.mY, Rect(s.mX + cw + mw, s.mY, cw, ch));
    DrawImagePart(image, d.mX, d.mY + d.mHeight - ch, Rect(s.mX, s.mY + ch + mh, cw, ch));
    DrawImagePart(image, d.mX + d.mWidth - cw, d.mY + d.mHeight - ch, Rect(s.mX + cw + mw, s.mY + ch + mh, cw, ch));

    // Middle tiles needed to cover the space between the corners, rounded up. For a destination 20
    // wide with cw 3 and mw 4 it is (14 + 3) / 4 = 4 tiles, covering 16. The overhang is cut by
    // the copied context's clip, and a destination narrower than both corners gets no tiles.
    const int across = (d.mWidth - 2 * cw + mw - 1) / mw;
    const int down = (d.mHeight - 2 * ch + mh - 1) / mh;
    {
        // A temporary copy narrows the clip to the strip between the corners, so the tiles cannot
        // paint over them and this context's clip stays as it was.
        Graphics g(*this);
        g.ClipRect(d.mX + cw, d.mY, d.mWidth - 2 * cw, d.mHeight);
        for (int i = 0; i < across; ++i) {
            g.DrawImagePart(image, d.mX + cw + i * mw, d.mY, Rect(s.mX + cw, s.mY, mw, ch));
            g.DrawImagePart(image, d.mX + cw + i * mw, d.mY + d.mHeight - ch, Rect(s.mX + cw, s.mY + ch + mh, mw, ch));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(d.mX, d.mY + ch, d.mWidth, d.mHeight - 2 * ch);
        for (int i = 0; i < down; ++i) {
            g.DrawImagePart(image, d.mX, d.mY + ch + i * mh, Rect(s.mX, s.mY + ch, cw, mh));
            g.DrawImagePart(image, d.mX + d.mWidth - cw, d.mY + ch + i * mh, Rect(s.mX + cw + mw, s.mY + ch, cw, mh));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(d.mX + cw, d.mY + ch, d.mWidth - 2 * cw, d.mHeight - 2 * ch);
        for (int i = 0; i < across; ++i)
            for (int j = 0; j < down; ++j)
                g.DrawImagePart(image, d.mX + cw + i * mw, d.mY + ch + j * mh, Rect(s.mX + cw, s.mY + ch, mw, mh));
    }
}

void Graphics::DrawImageBox(const Rect& dest, Image* image)
{
    if (!image)
        return;
    DrawImagePartBox(Rect(0, 0, image->mWidth, image->mHeight), dest, image);
}

void Graphics::DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int triangleCount)
{
    // The translation goes to the target with the vertices rather than being added to each vertex
    // here.
    mTarget->BlitTexturedTriangles(texture, vertices, triangleCount, mClip, ImageColor(), mDrawMode, mTranslateX,
                                   mTranslateY, mLinearFiltering);
}

// ---- Text ----

namespace {

std::int32_t PackedColor(const Color& c) { return static_cast<std::int32_t>(c.ToInt()); }

// Any character that is not a hexadecimal digit counts as 0.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return 0;
}

// The colour of the code starting at `at` (the "^"): six hexadecimal digits, or the old colour
// for "oldclr" (0 for any other word starting with "o").
std::uint32_t CodeColor(const std::wstring& text, std::size_t at, std::int32_t oldColor)
{
    // The caller guarantees that eight characters remain from `at`. Reading starts after the "^",
    // and the eighth character is stepped over by the caller without being looked at.
    if (text[at + 1] == L'o')
        return text.compare(at + 1, 6, L"oldclr") == 0 ? static_cast<std::uint32_t>(oldColor) : 0u;
    std::uint32_t rgb = 0;
    for (std::size_t k = 1; k <= 6; ++k)
        rgb = (rgb << 4) | static_cast<std::uint32_t>(HexDigit(text[at + k]));
    return rgb;
}

} // namespace

void Graphics::DrawString(const std::wstring& text, int x, int y)
{
    if (mFont)
        mFont->DrawString(this, x, y, text, mColor, mClip);
}

int Graphics::DrawColorCodedString(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                                   int start, int length, std::int32_t oldColor)
{
    // Packs the current colour, so "^oldclr^" returns to the colour in effect when the call began.
    if (oldColor == -1)
        oldColor = PackedColor(mColor);
    if (draw && (justification == 0 || justification == 1)) {
        // Measures first with justification -1, which cannot recurse again, then moves x. With
        // width 100 and a measured 60, centring adds 20 and right-aligning adds 40.
        const int measured = DrawColorCodedString(text, x, y, width, -1, false, start, length, oldColor);
        if (justification == 0)
            x += (width - measured) / 2;
        else
            x += width - measured;
    }
    if (start < 0)
        start = 0;
    std::size_t end = text.size();
    // A length running past the text's end is cut to the end.
    if (length >= 0 && static_cast<std::size_t>(start) + static_cast<std::size_t>(length) < end)
        end = static_cast<std::size_t>(start) + static_cast<std::size_t>(length);

    std::wstring piece;
    int accumulated = 0;
    std::size_t i = static_cast<std::size_t>(start);
    while (i < end) {
        const wchar_t c = text[i];
        // With colour codes off, "^" is ordinary text.
        if (c != L'^' || !mColorCodes) {
            piece += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == L'^') {
            piece += L'^';
            i += 2;
            continue;
        }
        // A "^" with fewer than eight characters left ends the loop, so the rest is neither drawn
        // nor measured.
        if (end - i < 8)
            break; // a code that does not fit: the rest is dropped
        const std::uint32_t rgb = CodeColor(text, i, oldColor);
        // The text so far is drawn in the old colour before the code changes red, green and blue.
        // Alpha is kept, and the change outlives the call. In measuring mode the colour is left
        // alone, so both passes find the same widths.
        if (draw) {
            if (mFont)
                mFont->DrawString(this, x + accumulated, y, piece, mColor, mClip);
            mColor.mRed = static_cast<std::int32_t>((rgb >> 16) & 0xFF);
            mColor.mGreen = static_cast<std::int32_t>((rgb >> 8) & 0xFF);
            mColor.mBlue = static_cast<std::int32_t>(rgb & 0xFF);
        }
        // The width is the sum of the pieces' widths, so no kerning is counted across a code.
        accumulated += mFont ? mFont->GetStringWidth(piece) : 0;
        piece.clear();
        i += 8;
    }
    if (draw && mFont)
        mFont->DrawString(this, x + accumulated, y, piece, mColor, mClip);
    return accumulated + (mFont ? mFont->GetStringWidth(piece) : 0);
}

int Graphics::DrawWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                              int* maxWidth, int length, int* lastWidth)
{
    if (!mFont)
        return 0;
    const Color savedColor = mColor;
    // The colour at entry, passed to every line as the "^oldclr^" colour, because each line's
    // colour is otherwise whatever the last code left.
    std::int32_t restoreColor = PackedColor(mColor);
    if (mColor.mAlpha == 255)
        restoreColor &= 0x00FFFFFF;
    const int n = static_cast<int>(text.size());
    if (length < 0)
        length = n;
    // The first baseline lies ascent minus padding below the rectangle's top.
    int lineY = mFont->GetAscent() - mFont->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();

    int j = 0;
    int lineStart = 0;
    int lastBreak = -1;
    int currentWidth = 0;
    wchar_t previous = 0;
    int lineOffset = 0;
    int widest = 0;
    // Continuing from a previous call: the first line starts that far in and already counts that
    // much width.
    if (lastWidth) {
        lineOffset = *lastWidth;
        currentWidth = *lastWidth;
    }
    bool endedWithNewline = false;

    auto drawLine = [&](int from, int count) {
        return DrawColorCodedString(text, rect.mX + lineOffset, rect.mY + lineY, rect.mWidth, justification, true, from,
                                    count, restoreColor);
    };

    while (j < n) {
        const wchar_t c = text[j];
        endedWithNewline = c == L'\n';
        // A "^" in the last position is measured as a character, because a code needs the next
        // character.
        if (c == L'^' && mColorCodes && j + 1 < n) {
            if (text[j + 1] != L'^') {
                j += 8; // a colour code takes no width
                continue;
            }
            ++j; // "^^": the second one is measured
        } else if (c == L' ')
            lastBreak = j;
        else if (c == L'\n') {
            // A newline is a break that forces the width over the limit, so the line ends at it.
            // The newline's own width is still added.
            lastBreak = j;
            currentWidth = rect.mWidth + 1;
            ++j;
        }
        currentWidth += mFont->GetCharWidthKerned(c, previous);
        previous = c;

        if (currentWidth > rect.mWidth) {
            int lineWidth = 0;
            if (lastBreak != -1) {
                int count = lastBreak - lineStart;
                if (lastBreak > length)
                    count = length - lineStart;
                const int top = static_cast<int>(rect.mY + lineY + mTranslateY);
                // Lines whose baseline falls outside the clip vertically (with one line spacing of
                // slack below) are skipped but still take up their height.
                if (count > 0 && top >= mClip.mY && top < mClip.mY + mClip.mHeight + lineSpacing)
                    drawLine(lineStart, count);
                lineWidth = lineOffset + currentWidth;
                const bool newline = text[lastBreak] == L'\n';
                j = lastBreak + 1;
                // Spaces after a wrapped line are skipped so the next line does not start with
                // them. After a newline they are kept.
                if (!newline)
                    while (j < n && text[j] == L' ')
                        ++j;
            } else {
                // A word wider than the line breaks at the character that overflowed, which starts
                // the next line. At least one character is taken each time, so the loop always
                // moves on.
                if (j < lineStart + 1)
                    ++j;
                int count = j - lineStart;
                if (j > length)
                    count = length - lineStart;
                // Nothing of the allowed length remains, so wrapping stops.
                if (count <= 0)
                    break;
                lineWidth = drawLine(lineStart, count);
                if (lastWidth)
                    *lastWidth = lineWidth;
            }
            widest = std::max(widest, lineWidth);
            currentWidth = 0;
            // No kerning is applied across lines, and only the first line gets the offset.
            previous = 0;
            lineOffset = 0;
            lineY += lineSpacing;
            lineStart = j;
            lastBreak = -1;
        } else
            ++j;
    }

    if (lineStart < n) {
        int count = n - lineStart;
        if (n > length)
            count = length - lineStart;
        if (count > 0) {
            const int lineWidth = drawLine(lineStart, count);
            widest = std::max(widest, lineWidth);
            if (lastWidth)
                *lastWidth = lineWidth;
            lineY += lineSpacing;
        }
    } else if (endedWithNewline) {
        lineY += lineSpacing;
        if (lastWidth)
            *lastWidth = 0;
    }

    mColor = savedColor;
    if (maxWidth)
        *maxWidth = widest;
    // The height runs from the rectangle's top to the last line's descent. With ascent 12, no
    // padding, descent 4, spacing 18 and two lines, lineY ends at 48 and the result is 48 - 18 + 4
    // = 34; empty text gives 12 - 18 + 4 = -2.
    return lineY - lineSpacing + mFont->GetDescent();
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth)
{
    // A fresh context with no target draws nothing, and it has default state apart from the font,
    // such as colour codes on and no translation or clip.
    Graphics scratch;
    scratch.mFont = mFont;
    return scratch.DrawWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr);
}

} // namespace Wren
