// An Image that records the operations it receives, for drawing-context tests.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/image.h"
#include "framework/graphics/matrix.h"

namespace gfxtest {

// One recorded drawing call. `op` names the method that made it, and only the fields that method
// fills carry meaning. Every other field keeps its default: zero, false, nullptr or a
// default-constructed Rect or Color.
struct Call {
    std::string op;
    // The source image of a blit. It stays nullptr for FillRect, DrawRect and DrawLine, which pass
    // no image.
    Wren::Image* image = nullptr;
    Wren::Rect rect; // fill/outline rectangle, or destination rectangle of stretches
    Wren::Rect src;  // source rectangle
    Wren::Rect clip;
    // x and y hold the start of a line or the position of a blit. Integer Blit positions and float
    // BlitAtFloat positions both widen to double. x2 and y2 are set only by DrawLine.
    double x = 0, y = 0, x2 = 0, y2 = 0; // positions / line ends
    double angle = 0, cx = 0, cy = 0;
    Wren::Color color;
    // The blend mode argument, passed through as given.
    int mode = 0;
    // For BlitStretched and BlitStretchedMirrored this holds `fast`. For BlitTransformed it holds
    // `linear`.
    bool flag = false;
};

// Starts a record with its operation name and, for blits, the source image, leaving the rest at
// defaults.
inline Call MakeCall(const char* op, Wren::Image* image = nullptr)
{
    Call k;
    k.op = op;
    k.image = image;
    return k;
}

// Each overridden operation appends exactly one Call to `calls`, in the order received, and draws
// nothing. A test can therefore check which calls a drawing context made and with what arguments.
class RecordingImage : public Wren::Image {
public:
    // Grows with every call and is never cleared by this class, so a test reads or clears it
    // itself.
    std::vector<Call> calls;

    // Sets only the width and height fields inherited from Image.
    RecordingImage(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }

    void FillRect(const Wren::Rect& r, const Wren::Color& c, int mode) override
    {
        Call k = MakeCall("FillRect");
        k.rect = r;
        k.color = c;
        k.mode = mode;
        calls.push_back(k);
    }
    void DrawRect(const Wren::Rect& r, const Wren::Color& c, int mode) override
    {
        Call k = MakeCall("DrawRect");
        k.rect = r;
        k.color = c;
        k.mode = mode;
        calls.push_back(k);
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Wren::Color& c, int mode) override
    {
        Call k = MakeCall("DrawLine");
        k.x = x1;
        k.y = y1;
        k.x2 = x2;
        k.y2 = y2;
        k.color = c;
        k.mode = mode;
        calls.push_back(k);
    }
    void Blit(Wren::Image* src, int x, int y, const Wren::Rect& s, const Wren::Color& c, int mode) override
    {
        Call k = MakeCall("Blit", src);
        k.x = x;
        k.y = y;
        k.src = s;
        k.color = c;
        k.mode = mode;
        calls.push_back(k);
    }
    void BlitMirrored(Wren::Image* src, int x, int y, const Wren::Rect& s, const Wren::Color& c, int mode) override
    {
        Call k = MakeCall("BlitMirrored", src);
        k.x = x;
        k.y = y;
        k.src = s;
        k.color = c;
        k.mode = mode;
        calls.push_back(k);
    }
    void BlitAtFloat(Wren::Image* src, float x, float y, const Wren::Rect& s, const Wren::Rect& clip,
                     const Wren::Color& c, int mode) override
    {
        Call k = MakeCall("BlitAtFloat", src);
        k.x = x;
        k.y = y;
        k.src = s;
        k.clip = clip;
        k.color = c;
        k.mode = mode;
        calls.push_back(k);
    }
    void BlitRotated(Wren::Image* src, float x, float y, const Wren::Rect& s, const Wren::Rect& clip,
                     const Wren::Color& c, int mode, double angle, float cx, float cy) override
    {
        Call k = MakeCall("BlitRotated", src);
        k.x = x;
        k.y = y;
        k.src = s;
        k.clip = clip;
        k.color = c;
        k.mode = mode;
        k.angle = angle;
        k.cx = cx;
        k.cy = cy;
        calls.push_back(k);
    }
    // The destination rectangle goes into `rect`, and the source rectangle goes into `src`.
    void BlitStretched(Wren::Image* src, const Wren::Rect& d, const Wren::Rect& s, const Wren::Rect& clip,
                       const Wren::Color& c, int mode, bool fast) override
    {
        Call k = MakeCall("BlitStretched", src);
        k.rect = d;
        k.src = s;
        k.clip = clip;
        k.color = c;
        k.mode = mode;
        k.flag = fast;
        calls.push_back(k);
    }
    void BlitStretchedMirrored(Wren::Image* src, const Wren::Rect& d, const Wren::Rect& s, const Wren::Rect& clip,
                               const Wren::Color& c, int mode, bool fast) override
    {
        Call k = MakeCall("BlitStretchedMirrored", src);
        k.rect = d;
        k.src = s;
        k.clip = clip;
        k.color = c;
        k.mode = mode;
        k.flag = fast;
        calls.push_back(k);
    }
    // The matrix parameter is unnamed and not stored. A recorded BlitTransformed keeps position,
    // source, clip, colour, mode and the linear flag, but not the transform itself.
    void BlitTransformed(Wren::Image* src, float x, float y, const Wren::Matrix3&, const Wren::Rect& clip,
                         const Wren::Color& c, int mode, const Wren::Rect& s, bool linear) override
    {
        Call k = MakeCall("BlitTransformed", src);
        k.x = x;
        k.y = y;
        k.src = s;
        k.clip = clip;
        k.color = c;
        k.mode = mode;
        k.flag = linear;
        calls.push_back(k);
    }
};

} // namespace gfxtest
