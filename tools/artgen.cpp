// tool-uses: cairo
// artgen: draws the game's interface pictures in vector form with Cairo and writes them as PNG
// with alpha, then a contact sheet that shows every picture with its path.
//
//   artgen OUTPUT_FOLDER CONTACT_SHEET.png
//
// OUTPUT_FOLDER is the game's current folder: the pictures go to OUTPUT_FOLDER/Data/... The
// output is the same byte for byte on every run: randomness comes from a fixed-seed generator,
// text is drawn without hinting, and the PNG writer stores no time.
//
// One palette serves the whole interface: a twilight sky of ink blue and dusk violet, warm lamp
// amber, parchment panels with bronze rims and a pale moon. Places that other data depends on
// (the lamp heads on the bridge, the owl's eyes in the tree, the title letters, the progress slot
// of the loading screen and of the level loading screen) are named constants below; the skin uses
// the same numbers.
#include "art_kit.h"

#include <fontconfig/fontconfig.h>

namespace {

using namespace artkit;

// The places other data relies on (see the skin).
constexpr int kScreenW = 800, kScreenH = 600;
// Centre of the moon on the 800 x 600 backgrounds. Landscape hands it to Sky and River, and the
// water strip draws its shimmer under kMoonX, so the reflection in the animated water lines up
// with the moon painted in the background.
constexpr double kMoonX = 704, kMoonY = 236;
// Size of the bridge picture. The menu preview lays it against the bottom-left corner, at y =
// kScreenH - kBridgeH = 360.
constexpr int kBridgeW = 470, kBridgeH = 240;
// Lamp head centres in the bridge picture's own coordinates. BridgeAndCar draws the posts here,
// and the 96-pixel lamp glow is centred on each one: the first head lands on the screen at (118 -
// 48, 360 + 44 - 48) = (70, 356).
constexpr double kLampHeads[2][2] = {{118, 44}, {336, 56}}; // inside the bridge picture
constexpr int kTreeW = 300, kTreeH = 440;
// With the tree laid in the bottom-right corner at (500, 160), the 36 x 16 eyes strip goes at (500
// + 152 - 18, 160 + 176 - 8) = (634, 328), over the owl that Tree draws here.
constexpr double kOwlEyes[2] = {152, 176}; // centre of the eyes inside the tree picture
// The frame count must match the length of the blink table in OwlEyes, which indexes it by frame.
constexpr int kEyesW = 36, kEyesH = 16, kEyesFrames = 6;
// TitleLetters centres its word on x = 400 at this baseline, at this size. Its gradient runs from
// 168 - 0.8 * 118 = 73.6 down to 168, and the mask picture uses the same numbers so that it covers
// the drawn letters.
constexpr double kTitleBaseline = 168, kTitleSize = 118;
// Inside of the loading screen's slot. progress_fill.png is drawn at the same 400 x 20, so a fill
// laid at (200, 470) and clipped from the left sits in the groove.
constexpr int kProgressX = 200, kProgressY = 470, kProgressW = 400, kProgressH = 20;
// The level loading screen: a parchment panel in the middle of the night, the bar's slot inside it.
constexpr int kLevelPanelX = 190, kLevelPanelY = 150, kLevelPanelW = 420, kLevelPanelH = 290;
// The level bar runs from 250 to 550, so it is centred on the 800-wide screen. It lies inside the
// panel, which spans 190..610 across and 150..440 down.
constexpr int kLevelProgressX = 250, kLevelProgressY = 366, kLevelProgressW = 300, kLevelProgressH = 16;
// The water strip has 8 frames, each 90 high. The menu preview lays it at y = 510, over the bottom
// of the river band.
constexpr int kWaterFrames = 8, kWaterH = 90;
// Fog and lamp strips: frame counts and frame heights. The lamp frames are square, kLampSize on
// each side.
constexpr int kFogFrames = 4, kFogH = 150;
constexpr int kLampFrames = 4, kLampSize = 96;
// Square star frames, 16 pixels on a side. Eight frames give one full rise and fall of the
// twinkle.
constexpr int kStarFrames = 8, kStarSize = 16;

// Draws a row of seven house silhouettes from baseX to the right. Each one sits with its walls
// ending near baseY, and some of them show a lit amber window with a glow.
void Village(cairo_t* cr, double baseX, double baseY, std::uint32_t seed)
{
    // Every size and gap comes from this generator, in call order. Adding or moving a single Range
    // call shifts every house drawn after it.
    Random rnd(seed);
    double x = baseX;
    for (int i = 0; i < 7; ++i) {
        const double w = rnd.Range(16, 26), h = rnd.Range(16, 28);
        // Top of the wall. The base lands at baseY plus up to 3 pixels either way, so the row does
        // not stand on a ruler-straight line.
        const double y = baseY - h + rnd.Range(-3, 3);
        // The outline runs from the bottom-left corner, up the wall, to a peak that is 8 to 13
        // pixels above the wall top, and down the other side. It forms one closed pentagon.
        cairo_move_to(cr, x, y + h);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + w / 2, y - rnd.Range(8, 13));
        cairo_line_to(cr, x + w, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_close_path(cr);
        SetColor(cr, kHill3);
        cairo_fill(cr);
        // Houses 0, 2, 4, 5 and 6 get a window: five of the seven.
        if (i % 2 == 0 || i == 5) {
            Glow(cr, x + w / 2, y + h / 2, 10, kAmber, 0.35);
            SetColor(cr, kAmber, 0.95);
            cairo_rectangle(cr, x + w / 2 - 2.5, y + h / 2 - 3, 5, 6);
            cairo_fill(cr);
        }
        // Gap of 2 to 9 pixels to the next house.
        x += w + rnd.Range(2, 9);
    }
}

// Fills the band from y to y + h with a gradient that is lighter at the top. It then lays nine
// thin bars centred on moonX as the moon's reflection.
void River(cairo_t* cr, int w, int y, int h, double moonX)
{
    cairo_rectangle(cr, 0, y, w, h);
    FillVertical(cr, y, y + h, {{0, Mix(kWater, kDusk, 0.35)}, {1, kWater}});
    // FillVertical keeps its path. Without this, the rectangle would stay in the path and be
    // filled again together with the first bar.
    cairo_new_path(cr);
    for (int i = 0; i < 9; ++i) {
        // Bars narrow and fade going down. For i = 0 the bar sits at y + 8, is 68 wide, with alpha
        // 0.28. For i = 8 it sits at y + 80, is 28 wide, with alpha 0.08. With y = 500 they span
        // 508 to 582, inside the band.
        const double yy = y + 8 + i * 9, half = 34 - i * 2.5;
        SetColor(cr, kMoon, 0.28 - i * 0.025);
        cairo_rectangle(cr, moonX - half, yy, 2 * half, 2);
        cairo_fill(cr);
    }
}

// The night landscape shared by the menu, loading and credits screens.
void Landscape(cairo_t* cr, std::uint32_t seed)
{
    // Painted from back to front. Sky with stars and moon, the far hill, the village on that hill,
    // the near hill hiding the village's feet, and then the river.
    Sky(cr, kScreenW, kScreenH, seed, kMoonX, kMoonY);
    Hill(cr, kScreenW, kScreenH, {392, 360, 372, 338, 352, 330, 362, 350, 372}, kHill1, kHill2, 330);
    // seed + 1 keeps the houses independent of the star field. A different seed per screen changes
    // both the stars and the houses.
    Village(cr, 470, 372, seed + 1);
    Hill(cr, kScreenW, kScreenH, {452, 430, 410, 432, 420, 398, 420, 442, 430}, kHill2, kHill3, 400);
    River(cr, kScreenW, 500, 100, kMoonX);
}

// ---- Frames, panels and buttons -----------------------------------------------------------

// A parchment panel with a bronze rim, corner ornaments and a soft shadow, filling w x h with a
// margin for the shadow.
void Panel(cairo_t* cr, int w, int h, double margin)
{
    // A margin is kept free on every side for the shadow, which is offset 5 pixels down and
    // blurred with radius margin / 2. A margin of 20 gives a blur of 10.
    const double x = margin, y = margin, pw = w - 2 * margin, ph = h - 2 * margin;
    SoftShadow(cr, w, h, 0, 5, static_cast<int>(margin / 2), 0.55,
               [&](cairo_t* s) { RoundedRect(s, x, y, pw, ph, 18); });
    RoundedRect(cr, x, y, pw, ph, 18);
    // The whole rounded shape is filled in bronze first. The parchment is laid 7 pixels inside it,
    // so a 7-pixel bronze band remains as the rim.
    FillVertical(cr, y, y + ph, {{0, kBronzeLight}, {0.5, kBronze}, {1, Hex(0x5e3e1f)}});
    cairo_new_path(cr);
    RoundedRect(cr, x + 7, y + 7, pw - 14, ph - 14, 12);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(x + pw / 2, y + ph / 2, 10, x + pw / 2, y + ph / 2, std::max(pw, ph) * 0.7);
    AddStop(p, 0, kParchment);
    AddStop(p, 1, kParchmentDark);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, Hex(0x5e3e1f), 0.9);
    cairo_set_line_width(cr, 1.5);
    // Dark line around the parchment's edge. cairo_fill_preserve kept the inner path for this
    // stroke.
    cairo_stroke(cr);
    // A thin inner line and leaf ornaments in the corners.
    RoundedRect(cr, x + 15, y + 15, pw - 30, ph - 30, 8);
    SetColor(cr, kBronze, 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Corner c is top-left for 0, top-right for 1, bottom-left for 2 and bottom-right for 3. c % 2
    // picks the right side and c / 2 picks the bottom.
    for (int c = 0; c < 4; ++c) {
        const double cx = (c % 2) ? x + pw - 15 : x + 15, cy = (c / 2) ? y + ph - 15 : y + 15;
        const double sx = (c % 2) ? -1 : 1, sy = (c / 2) ? -1 : 1;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // A negative scale mirrors the single leaf drawing below, so each corner's leaves point
        // into the panel.
        cairo_scale(cr, sx, sy);
        // Two leaves start from the corner point: one runs along the top edge and one along the
        // side edge. They are filled together, then topped with a small light knob.
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 10, -2, 22, 4, 26, 14);
        cairo_curve_to(cr, 16, 12, 6, 8, 0, 0);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -2, 10, 4, 22, 14, 26);
        cairo_curve_to(cr, 12, 16, 8, 6, 0, 0);
        SetColor(cr, kBronze, 0.75);
        cairo_fill(cr);
        cairo_arc(cr, 3, 3, 3, 0, 2 * kPi);
        SetColor(cr, kBronzeLight);
        cairo_fill(cr);
        // The restore drops the translate and the mirror before the next corner.
        cairo_restore(cr);
    }
}

// The slot of a progress bar whose fill picture is revealed over the w x h inside at x;y: a bronze
// rim with a soft shadow round a dark groove.
void ProgressSlot(cairo_t* cr, int x, int y, int w, int h)
{
    // The shadow surface is screen sized. ProgressSlot works in screen coordinates and expects an
    // 800 x 600 context, as the background pictures have.
    SoftShadow(cr, kScreenW, kScreenH, 0, 3, 4, 0.6,
               [=](cairo_t* s) { RoundedRect(s, x - 8, y - 8, w + 16, h + 16, 12); });
    // Bronze rim, 8 pixels wider than the inside on each side.
    RoundedRect(cr, x - 8, y - 8, w + 16, h + 16, 12);
    FillVertical(cr, y - 8, y + h + 8, {{0, kBronzeLight}, {1, kBronze}});
    cairo_new_path(cr);
    // The groove is 1 pixel larger than the w x h inside on each side. A fill laid at x;y
    // therefore stays within the dark slot, with a dark hairline around it.
    RoundedRect(cr, x - 1, y - 1, w + 2, h + 2, 4);
    SetColor(cr, Hex(0x1a1420));
    cairo_fill(cr);
}

// A progress bar's fill: warm lamp amber with light slanted stripes.
void ProgressFill(cairo_t* cr, int w, int h)
{
    // The corner radius is 4, the same as the groove's, so the fill's corners follow the slot.
    RoundedRect(cr, 0, 0, w, h, 4);
    FillVertical(cr, 0, h, {{0, Hex(0xffe7a8)}, {0.5, kAmber}, {1, kAmberDeep}});
    cairo_new_path(cr);
    // Stripes start every 20 pixels from x = 10 and slant 6 pixels to the left at the bottom. All
    // are stroked at once at the end. A 400-wide fill gets 20 stripes and a 300-wide fill gets 15.
    for (int x = 10; x < w; x += 20) {
        cairo_move_to(cr, x, 3);
        cairo_line_to(cr, x - 6, h - 3);
    }
    SetColor(cr, Hex(0xffffff), 0.18);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The parchment panel laid over the picture with its top-left corner at x;y, w x h inside a margin
// of 20 for its shadow.
void LayPanel(cairo_t* cr, int x, int y, int w, int h, double alpha)
{
    // The panel is drawn on its own surface because Panel's soft shadow uses a surface whose
    // origin is the panel's corner. It is then painted so that the inside's top-left corner lands
    // at x;y.
    constexpr int m = 20;
    Surface panel = NewSurface(w + 2 * m, h + 2 * m);
    {
        Context pc = NewContext(panel.get());
        Panel(pc.get(), w + 2 * m, h + 2 * m, m);
    }
    // Offset by -m so that the margin left for the shadow falls outside x;y. paint_with_alpha then
    // fades the whole panel, shadow included.
    cairo_set_source_surface(cr, panel.get(), x - m, y - m);
    cairo_paint_with_alpha(cr, alpha);
}

// ButtonSet and the other loops turn 0..3 into a Look and index kLookNames with the same number.
// The enum's order and the names' order must stay aligned.
enum class Look { normal, active, selected, disabled };
const char* const kLookNames[] = {"normal", "active", "selected", "disabled"};

// A ribbon plaque for a caption drawn by the game: parchment centre, bronze ends.
void Plaque(cairo_t* cr, int w, int h, Look look, double radius)
{
    // A small button (the editor's) keeps its plaque as high as its caption: a thin margin, no
    // inner rim.
    const bool small = h < 24;
    // The selected look is shifted down so it looks pressed: 1.5 pixels for a large plaque, 0.5
    // for a small one.
    const double m = small ? 1.5 : 4, down = look == Look::selected ? (small ? 0.5 : 1.5) : 0;
    // For the main button, 240 x 50 in the normal look, this gives x = 4, y = 3, width 232 and
    // height 41. The bottom at 44 leaves 6 pixels for the shadow, which is offset 2 down. A 52 x
    // 20 editor button gets y = 0.5 and height 16.
    const double x = m, y = m - 1 + down, pw = w - 2 * m, ph = h - 2 * m - 1;
    // A selected plaque has no shadow, so it reads as pressed flat.
    if (look != Look::selected && !small) // a small one has no room for a shadow inside its corners
        SoftShadow(cr, w, h, 0, 2, 2, 0.5, [&](cairo_t* s) { RoundedRect(s, x, y, pw, ph, radius); });
    Rgb top = kParchment, bottom = kParchmentDark, rim = kBronze;
    double alpha = 1;
    if (look == Look::active) {
        top = Hex(0xfff3d6);
        bottom = Hex(0xeccf92);
        rim = kBronzeLight;
    } else if (look == Look::selected) {
        top = Hex(0xd9c18f);
        bottom = Hex(0xe9d7ad);
    } else if (look == Look::disabled) {
        top = Hex(0xc9c4b8);
        bottom = kGrey;
        rim = Hex(0x6f6a60);
        alpha = 0.75;
    }
    // The halo is a unit glow scaled to half the width and half the height. Its fade to zero at
    // radius 1 therefore lands on the ellipse that touches the picture's sides.
    if (look == Look::active) {
        // A warm halo that fades out before the picture's edge.
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_scale(cr, w / 2.0, h / 2.0);
        Glow(cr, 0, 0, 1, kAmber, 0.3);
        cairo_restore(cr);
    }
    RoundedRect(cr, x, y, pw, ph, radius);
    // Alpha is applied to the fill and to the rim, so a disabled plaque is faded as a whole.
    // FillVertical keeps the path for the stroke that follows.
    FillVertical(cr, y, y + ph, {{0, top}, {1, bottom}}, alpha);
    SetColor(cr, rim, alpha);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (small)
        return;
    // The inner rim's radius is 4 smaller than the outer one, but never below 1. A dialog button
    // with radius 12 gets 8.
    RoundedRect(cr, x + 4, y + 4, pw - 8, ph - 8, std::max(1.0, radius - 4));
    SetColor(cr, rim, 0.35 * alpha);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Little diamonds at both ends of the wide plaques (the narrow ones need the room for text).
    if (w < 200)
        return;
    // One diamond sits 12 pixels inside each end, halfway down the plaque.
    for (double cx : {x + 12.0, x + pw - 12}) {
        cairo_move_to(cr, cx, y + ph / 2 - 4);
        cairo_line_to(cr, cx + 4, y + ph / 2);
        cairo_line_to(cr, cx, y + ph / 2 + 4);
        cairo_line_to(cr, cx - 4, y + ph / 2);
        cairo_close_path(cr);
        SetColor(cr, rim, alpha);
        cairo_fill(cr);
    }
}

// Writes four pictures, base_normal, _active, _selected and _disabled. The lambda holds l by
// reference, which is fine because Picture runs it before the loop moves on.
void ButtonSet(const std::string& folder, const std::string& base, int w, int h, double radius)
{
    for (int l = 0; l < 4; ++l)
        Picture(folder + base + "_" + kLookNames[l] + ".png", w, h,
                [&](cairo_t* cr) { Plaque(cr, w, h, static_cast<Look>(l), radius); });
}

// The same plaque with a caption drawn in (for image-only buttons).
void CaptionButtonSet(const std::string& folder, const std::string& base, int w, int h, const std::string& caption)
{
    // The caption is set at 0.42 of the height, with its baseline at 0.65 of the height. For h =
    // 46 that is size 19.3 with the baseline at 29.9. The text drops 1.5 pixels with the pressed
    // selected plaque, and it is grey when disabled.
    for (int l = 0; l < 4; ++l)
        Picture(folder + base + "_" + kLookNames[l] + ".png", w, h, [&](cairo_t* cr) {
            Plaque(cr, w, h, static_cast<Look>(l), 10);
            UseFont(cr, "DejaVu Serif", h * 0.42, true);
            CentredText(cr, caption, w / 2.0, h / 2.0 + h * 0.15 + (l == 2 ? 1.5 : 0), l == 3 ? Hex(0x5a554c) : kInk);
        });
}

// Drawn in 32-pixel coordinates. The editor's copy draws into a context already scaled by 0.5, and
// the shadow surface made here is painted through that same scale.
void CheckBox(cairo_t* cr, Look look, bool checked)
{
    const double a = look == Look::disabled ? 0.55 : 1;
    SoftShadow(cr, 32, 32, 0, 1.5, 2, 0.5, [](cairo_t* s) { RoundedRect(s, 4, 4, 24, 24, 5); });
    RoundedRect(cr, 4, 4, 24, 24, 5);
    // The active look brightens the top of the box, and the selected look darkens its bottom
    // toward bronze. The other stop keeps the parchment colour.
    FillVertical(cr, 4, 28,
                 {{0, look == Look::active ? Hex(0xfff6e0) : kParchment},
                  {1, look == Look::selected ? kBronzeLight : kParchmentDark}},
                 a);
    SetColor(cr, look == Look::active ? kBronzeLight : kBronze, a);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (look == Look::active)
        Glow(cr, 16, 16, 18, kAmber, 0.25);
    if (checked) {
        // A tick of two curves, from the left side down to (14, 23) and then up to the top right.
        // It is stroked with round caps.
        cairo_move_to(cr, 9, 16);
        cairo_curve_to(cr, 11, 18, 13, 21, 14, 23);
        cairo_curve_to(cr, 17, 15, 21, 10, 27, 6);
        cairo_set_line_width(cr, 3.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColor(cr, look == Look::disabled ? Hex(0x6f6a60) : Hex(0x2f4f3a), a);
        cairo_stroke(cr);
    }
}

// ---- The main menu's animated pieces ------------------------------------------------------

void BridgeAndCar(cairo_t* cr)
{
    const int w = kBridgeW, h = kBridgeH;
    // Builds the outline of the deck, the right pier and the arch, used for the fill. A null
    // context falls back to the one being drawn on.
    auto bridge = [&](cairo_t* c) {
        c = c ? c : cr;
        // The deck's top edge runs from (0, 92) to (460, 112). The underside is cut by an arch
        // whose feet stand at x 160 and 300 on the picture's bottom edge.
        cairo_move_to(c, 0, 92);
        cairo_curve_to(c, 150, 80, 300, 86, w - 10, 112);
        cairo_line_to(c, w, 124);
        cairo_line_to(c, w, 134);
        cairo_line_to(c, w - 30, 134);
        cairo_curve_to(c, w - 40, 200, w - 120, 204, w - 130, 240);
        cairo_line_to(c, 300, h);
        cairo_curve_to(c, 290, 170, 170, 168, 160, h);
        cairo_line_to(c, 0, h);
        cairo_close_path(c);
    };
    bridge(cr);
    // The gradient starts at y 80, just above the highest point of the deck curve, so the top of
    // the stone catches the lighter tone.
    FillVertical(cr, 80, h, {{0, Mix(kSilhouette, kHill1, 0.5)}, {1, kSilhouette}});
    cairo_new_path(cr);
    // Stones of the parapet.
    SetColor(cr, kRim, 0.22);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 16; ++i) {
        // Joints every 28 pixels that sink with the deck toward the right. For i = 10 the joint
        // sits at x 290 and y ≈ 92 + 11.9 + 2 = 105.9.
        const double x = 10 + i * 28, y = 92 + (i * 28.0 / w) * 20 + (i * i) * 0.02;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y + 12);
    }
    cairo_stroke(cr);
    // Rim light of the moon along the top edge.
    cairo_move_to(cr, 0, 92);
    cairo_curve_to(cr, 150, 80, 300, 86, w - 10, 112);
    SetColor(cr, kRim, 0.55);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Lamp posts: heads at kLampHeads.
    for (const auto& head : kLampHeads) {
        const double x = head[0], y = head[1];
        // The post's height makes every post end at y 134, whatever the head's height. The first
        // head (y 44) gets a post 82 long and the second (y 56) one 70 long.
        cairo_rectangle(cr, x - 2, y + 8, 4, 82 - (y - 44));
        SetColor(cr, kSilhouette);
        cairo_fill(cr);
        // Housing, amber pane and roof are drawn in turn around the head. The pane is what the
        // lamp glow strip lights over.
        cairo_move_to(cr, x - 8, y + 10);
        cairo_line_to(cr, x + 8, y + 10);
        cairo_line_to(cr, x + 5, y - 6);
        cairo_line_to(cr, x - 5, y - 6);
        cairo_close_path(cr);
        SetColor(cr, kSilhouette);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 3.5, y - 3, 7, 10);
        SetColor(cr, kAmber);
        cairo_fill(cr);
        cairo_move_to(cr, x - 7, y - 6);
        cairo_line_to(cr, x, y - 12);
        cairo_line_to(cr, x + 7, y - 6);
        cairo_close_path(cr);
        SetColor(cr, kSilhouette);
        cairo_fill(cr);
    }
    // An old round-roofed car crossing the bridge, with warm headlights.
    cairo_save(cr);
    // The car's own coordinates run from 0 to about 102 across. Its bottom edge is at 30, which is
    // also the axle line of the wheels.
    cairo_translate(cr, 190, 66);
    cairo_move_to(cr, 0, 28);
    cairo_curve_to(cr, 0, 16, 12, 14, 22, 13);
    cairo_curve_to(cr, 28, 0, 60, -2, 70, 12);
    cairo_line_to(cr, 92, 15);
    cairo_curve_to(cr, 100, 17, 102, 24, 100, 30);
    cairo_line_to(cr, 0, 30);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x23273f));
    cairo_fill(cr);
    // Two window shapes, one path each, filled together in translucent amber.
    cairo_move_to(cr, 30, 13);
    cairo_curve_to(cr, 34, 5, 46, 4, 48, 13);
    cairo_close_path(cr);
    cairo_move_to(cr, 52, 13);
    cairo_curve_to(cr, 54, 5, 64, 6, 67, 13);
    cairo_close_path(cr);
    SetColor(cr, kAmber, 0.55);
    cairo_fill(cr);
    for (double wx : {20.0, 80.0}) {
        cairo_arc(cr, wx, 30, 8, 0, 2 * kPi);
        SetColor(cr, kSilhouette);
        cairo_fill(cr);
        cairo_arc(cr, wx, 30, 3, 0, 2 * kPi);
        SetColor(cr, kRim, 0.5);
        cairo_fill(cr);
    }
    // The headlight glow is centred just ahead of the car's front, at x 102, with the bright lamp
    // itself at x 99.
    Glow(cr, 102, 22, 30, kAmber, 0.5);
    cairo_arc(cr, 99, 22, 3, 0, 2 * kPi);
    SetColor(cr, Hex(0xfff1c4));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A recursive limb. At each depth a curve is stroked with the current source colour, and then 2
// children are drawn if depth is above 3, otherwise 3. Each child is 62–80% as long and 0.62 times
// as thick. A call at depth 6 strokes 1 + 2 + 4 + 8 + 24 + 72 = 111 curves.
void Branch(cairo_t* cr, double x, double y, double angle, double length, double width, int depth, Random& rnd)
{
    // Stops at depth 0 or below 0.6 width. From width 11, six levels give 11, 6.8, 4.2, 2.6, 1.6
    // and 1.0, so here the depth limit ends the recursion first.
    if (depth == 0 || width < 0.6)
        return;
    const double x1 = x + std::cos(angle) * length, y1 = y + std::sin(angle) * length;
    const double bend = rnd.Range(-0.35, 0.35);
    // Both control points sit at the same point: halfway along, turned by the random bend. That
    // gives a single-sided bow.
    const double mx = x + std::cos(angle + bend) * length * 0.5, my = y + std::sin(angle + bend) * length * 0.5;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    const int children = depth > 3 ? 2 : 3;
    for (int i = 0; i < children; ++i) {
        // Children alternate sides: even indexes turn left by 0.3 to 0.75 radians and odd indexes
        // turn right.
        const double spread = rnd.Range(0.3, 0.75) * (i % 2 ? 1 : -1);
        Branch(cr, x1, y1, angle + spread, length * rnd.Range(0.62, 0.8), width * 0.62, depth - 1, rnd);
    }
}

void Tree(cairo_t* cr)
{
    const int w = kTreeW, h = kTreeH;
    // A fixed seed. The branches draw from it before the leaves do, so any change to the branch
    // calls also moves every leaf.
    Random rnd(71);
    // This colour is set once and is used both by the trunk fill and by every Branch stroke below.
    SetColor(cr, kSilhouette);
    // Trunk with roots, leaning left over the river.
    cairo_move_to(cr, 230, h);
    cairo_curve_to(cr, 215, 360, 222, 300, 205, 230);
    cairo_curve_to(cr, 195, 190, 210, 150, 200, 120);
    cairo_line_to(cr, 214, 118);
    cairo_curve_to(cr, 228, 170, 232, 240, 252, 300);
    cairo_curve_to(cr, 262, 340, 275, 380, w, 400);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Angles are in radians with y pointing down. -2.5 points up and to the left, -1.75 nearly
    // straight up, and -0.6 up and to the right.
    Branch(cr, 206, 200, -2.5, 70, 11, 6, rnd);
    Branch(cr, 207, 130, -1.75, 60, 9, 6, rnd);
    Branch(cr, 225, 250, -0.6, 55, 8, 5, rnd);
    // The owl's branch, long and level, and the owl on it.
    cairo_move_to(cr, 210, 214);
    cairo_curve_to(cr, 170, 206, 130, 212, 92, 204);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // Only the owl's body and ear tufts are drawn here, around kOwlEyes. The eyes come from the
    // separate strip laid over that point.
    const double ox = kOwlEyes[0], oy = kOwlEyes[1];
    cairo_move_to(cr, ox - 20, oy + 34);
    cairo_curve_to(cr, ox - 26, oy + 8, ox - 22, oy - 14, ox - 14, oy - 20);
    cairo_line_to(cr, ox - 16, oy - 30);
    cairo_line_to(cr, ox - 6, oy - 20);
    cairo_curve_to(cr, ox, oy - 22, ox + 2, oy - 22, ox + 6, oy - 20);
    cairo_line_to(cr, ox + 16, oy - 30);
    cairo_line_to(cr, ox + 14, oy - 20);
    cairo_curve_to(cr, ox + 22, oy - 14, ox + 26, oy + 8, ox + 20, oy + 34);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x1e2136));
    cairo_fill(cr);
    cairo_move_to(cr, ox - 18, oy - 18);
    cairo_curve_to(cr, ox - 6, oy - 24, ox + 6, oy - 24, ox + 18, oy - 18);
    SetColor(cr, kRim, 0.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Moonlit rim on the trunk.
    cairo_move_to(cr, 214, 118);
    cairo_curve_to(cr, 228, 170, 232, 240, 252, 300);
    SetColor(cr, kRim, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A few leaves in clusters.
    for (int i = 0; i < 60; ++i) {
        const double lx = rnd.Range(40, 280), ly = rnd.Range(20, 230);
        if (std::hypot(lx - 190, ly - 120) > 130)
            continue;
        cairo_save(cr);
        cairo_translate(cr, lx, ly);
        cairo_rotate(cr, rnd.Range(0, 2 * kPi));
        // A unit circle is scaled into an ellipse 5–9 by 2–3.5 pixels. The restore comes before
        // the fill, and the path keeps the ellipse.
        cairo_scale(cr, rnd.Range(5, 9), rnd.Range(2, 3.5));
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        SetColor(cr, Mix(kSilhouette, kHill2, rnd.Next() * 0.6));
        cairo_fill(cr);
    }
}

void OwlEyes(cairo_t* cr, int frame)
{
    // Open, half, closed, closed, half, open: a blink.
    static const double kOpen[kEyesFrames] = {1, 0.45, 0, 0, 0.45, 1};
    // frame must be in 0..5, the table's range.
    const double open = kOpen[frame];
    // The two eyes are centred 16 pixels apart, at x 10 and 26 of the 36-pixel frame.
    for (double cx : {kEyesW / 2.0 - 8, kEyesW / 2.0 + 8}) {
        const double cy = kEyesH / 2.0;
        // Closed frames draw only a curved lid line. The glow and the iris are skipped.
        if (open <= 0) {
            cairo_move_to(cr, cx - 5, cy);
            cairo_curve_to(cr, cx - 2, cy + 2, cx + 2, cy + 2, cx + 5, cy);
            SetColor(cr, kAmberDeep, 0.8);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
            continue;
        }
        Glow(cr, cx, cy, 8, kAmber, 0.35 * open);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Height is scaled by the openness. At 0.45 the eye is 5 wide and 2.25 high, and the pupil
        // radius also shrinks to 2 × open.
        cairo_scale(cr, 5, 5 * open);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        // FillRadial fills the ellipse built above and clears the path, so the pupil's arc starts
        // a new path.
        FillRadial(cr, cx - 1, cy - 1, 0.5, cx, cy, 5, Hex(0xfff0b0), kAmberDeep);
        cairo_arc(cr, cx, cy, 2 * open, 0, 2 * kPi);
        SetColor(cr, Hex(0x1a1208));
        cairo_fill(cr);
    }
}

void Spider(cairo_t* cr, int pose)
{
    const double cx = 25, cy = 25;
    // Pose 1 raises the legs by 4 pixels, since y points down, and pose 2 lowers them. Pose 0
    // leaves them level.
    const double lift = pose == 1 ? -4 : pose == 2 ? 4 : 0;
    // This dark colour is used by the legs and by the two body fills that follow. It is replaced
    // only for the highlight and the eyes.
    SetColor(cr, Hex(0x20182a));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) {
            const double a = (i - 1.5) * 0.45;
            // The knee sits 11 pixels out from the centre. The foot reaches 16 + 4cos(a) out, with
            // a from -0.675 to 0.675: for the first leg that is 19.1 pixels out, 10.5 above the
            // centre plus the lift.
            const double kx = cx + side * 11, ky = cy - 6 + i * 4 + lift * 0.5;
            cairo_move_to(cr, cx + side * 3, cy + (i - 1.5) * 2);
            cairo_curve_to(cr, kx, ky - 8, kx, ky - 8, cx + side * (16 + std::cos(a) * 4), cy + (i - 1.5) * 7 + lift);
            cairo_stroke(cr);
        }
    cairo_arc(cr, cx, cy + 4, 7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - 5, 4, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx - 3, cy + 1, 2.2, 0, 2 * kPi);
    SetColor(cr, kRim, 0.4);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_arc(cr, cx + side * 1.6, cy - 6, 1, 0, 2 * kPi);
        SetColor(cr, kAmber);
        cairo_fill(cr);
    }
}

// The title's letters: gold with a bronze outline and a soft shadow.
void TitleLetters(cairo_t* cr, bool maskOnly)
{
    // Bold italic serif at kTitleSize, used by both the mask and the full title.
    UseFont(cr, "DejaVu Serif", kTitleSize, true, true);
    cairo_new_path(cr);
    // The mask is just the white letter shapes, without shadow, glow or subtitle. The game can
    // then use where the letters are without their colours.
    if (maskOnly) {
        CentredTextPath(cr, "Gloam", kScreenW / 2.0, kTitleBaseline);
        SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
        return;
    }
    // The shadow is offset 3 right and 6 down and blurred with radius 6. It works on a
    // screen-sized surface because the letters are placed in screen coordinates.
    SoftShadow(cr, kScreenW, kScreenH, 3, 6, 6, 0.75,
               [](cairo_t* s) { CentredTextPath(s, "Gloam", kScreenW / 2.0, kTitleBaseline); });
    Glow(cr, kScreenW / 2.0, kTitleBaseline - 40, 260, kAmber, 0.12);
    // The path is built again here because the shadow's shape was drawn on the shadow's own
    // context.
    CentredTextPath(cr, "Gloam", kScreenW / 2.0, kTitleBaseline);
    FillVertical(cr, kTitleBaseline - kTitleSize * 0.8, kTitleBaseline,
                 {{0, Hex(0xfff4cf)}, {0.55, kGold}, {1, kAmberDeep}});
    SetColor(cr, Hex(0x5e3e1f));
    cairo_set_line_width(cr, 2.5);
    // Strokes the letter path that FillVertical kept, giving the bronze outline.
    cairo_stroke(cr);
    UseFont(cr, "DejaVu Serif", 19, false, true);
    CentredText(cr, "a tale of lamps and shadows", kScreenW / 2.0, kTitleBaseline + 34, kParchment, 0.9);
}

// ---- Logos, icon and cursors --------------------------------------------------------------

void Lantern(cairo_t* cr, double cx, double cy, double s)
{
    // The glow's radius scales with s too: 90 × s, so 144 pixels at s = 1.6. All the following
    // coordinates describe a lantern centred on (0, 0) before scaling.
    Glow(cr, cx, cy, 90 * s, kAmber, 0.45);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, -22, -30);
    cairo_line_to(cr, 22, -30);
    cairo_line_to(cr, 28, 30);
    cairo_line_to(cr, -28, 30);
    cairo_close_path(cr);
    SetColor(cr, kAmber, 0.9);
    cairo_fill_preserve(cr);
    SetColor(cr, kBronze);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, -30, -30);
    cairo_line_to(cr, 0, -52);
    cairo_line_to(cr, 30, -30);
    cairo_close_path(cr);
    cairo_move_to(cr, -32, 30);
    cairo_line_to(cr, 32, 30);
    cairo_line_to(cr, 28, 40);
    cairo_line_to(cr, -28, 40);
    cairo_close_path(cr);
    // Roof and base are filled with the bronze left from the body's stroke.
    cairo_fill(cr);
    cairo_arc(cr, 0, -58, 8, 0, 2 * kPi);
    cairo_set_line_width(cr, 3);
    // A line width of 3 in scaled units, so the ring's line thins with s.
    cairo_stroke(cr);
    cairo_move_to(cr, 0, 12);
    cairo_curve_to(cr, -10, 2, -4, -10, 0, -18);
    cairo_curve_to(cr, 4, -10, 10, 2, 0, 12);
    SetColor(cr, Hex(0xfffbe8));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Moth(cairo_t* cr, double cx, double cy, double s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Both sides' upper and lower wings go into one path. It is filled once with a single gradient
    // and stroked once.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 0, -6);
        cairo_curve_to(cr, side * 30, -40, side * 62, -22, side * 48, 4);
        cairo_curve_to(cr, side * 40, 18, side * 14, 10, 0, 2);
        cairo_move_to(cr, 0, 4);
        cairo_curve_to(cr, side * 26, 10, side * 38, 30, side * 22, 40);
        cairo_curve_to(cr, side * 12, 44, side * 4, 24, 0, 8);
    }
    FillVertical(cr, -40, 44, {{0, kParchment}, {1, kBronzeLight}});
    SetColor(cr, kBronze);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_save(cr);
    // A unit circle centred at y 0.6 becomes a body 8 wide and 32 tall, centred 9.6 below the
    // moth's origin.
    cairo_scale(cr, 4, 16);
    cairo_arc(cr, 0, 0.6, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColor(cr, kInk);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_arc(cr, side * 28, -14, 6, 0, 2 * kPi);
        SetColor(cr, kBronze, 0.7);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// kind is "publisher" or "game". Any other value draws the lantern workshop splash.
void Splash(cairo_t* cr, const std::string& kind)
{
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    FillVertical(cr, 0, kScreenH, {{0, Hex(0x0c0f1e)}, {0.6, kNightTop}, {1, Hex(0x1c1a2e)}});
    cairo_new_path(cr);
    if (kind == "publisher") {
        Glow(cr, 400, 250, 260, kMoon, 0.12);
        Moth(cr, 400, 250, 2.4);
        UseFont(cr, "DejaVu Serif", 54, true);
        CentredText(cr, "VANTORISK", 400, 420, kParchment);
        UseFont(cr, "DejaVu Sans", 18, false);
        CentredText(cr, "g a m e s   f o r   q u i e t   e v e n i n g s", 400, 456, kBronzeLight);
    } else if (kind == "game") {
        // The game splash has its own sky with seed 5, a moon at (400, 320), and one low hill
        // under the title.
        Sky(cr, kScreenW, kScreenH, 5, 400, 320);
        Hill(cr, kScreenW, kScreenH, {470, 440, 455, 430, 445, 420, 450}, kHill2, kHill3, 420);
        TitleLetters(cr, false);
    } else {
        Lantern(cr, 400, 260, 1.6);
        UseFont(cr, "DejaVu Serif", 42, false, true);
        CentredText(cr, "Little Lantern Works", 400, 430, kParchment);
        UseFont(cr, "DejaVu Sans", 17, false);
        CentredText(cr, "made by hand, by lamplight", 400, 464, kBronzeLight);
    }
}

void SmallLogo(cairo_t* cr, int w, int h, bool publisher)
{
    // A dark plaque inset 6 pixels, which leaves room for the shadow offset 2 and blurred 3. The
    // mark sits at the left and the text is centred right of middle.
    SoftShadow(cr, w, h, 0, 2, 3, 0.6, [&](cairo_t* s) { RoundedRect(s, 6, 6, w - 12, h - 12, 10); });
    RoundedRect(cr, 6, 6, w - 12, h - 12, 10);
    FillVertical(cr, 6, h - 6, {{0, Hex(0x262b4a)}, {1, kNightTop}}, 0.85);
    SetColor(cr, kBronzeLight, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (publisher) {
        Moth(cr, 34, h / 2.0, 0.36);
        UseFont(cr, "DejaVu Serif", 14, true);
        CentredText(cr, "VANTORISK", w / 2.0 + 22, h / 2.0 + 5, kParchment);
    } else {
        Lantern(cr, 28, h / 2.0 + 4, 0.34);
        UseFont(cr, "DejaVu Serif", 13, false, true);
        CentredText(cr, "Little Lantern", w / 2.0 + 16, h / 2.0 - 2, kParchment);
        CentredText(cr, "Works", w / 2.0 + 16, h / 2.0 + 14, kParchment);
    }
}

// Cursor shapes, 32 x 32; the hot spots are in the skin ("menu/cursors/...").
void Cursor(cairo_t* cr, const std::string& name)
{
    // Fills the current path, then outlines it dark with round joins.
    auto outline = [&](const Rgb& fill) {
        SetColor(cr, fill);
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x20160c));
        cairo_set_line_width(cr, 1.4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    };
    // The shadow is made on a 32 x 32 surface, offset (1.5, 2), then the shape is drawn again on
    // the cursor and outlined. A name that no branch below matches gives a fully transparent
    // cursor.
    auto shadowed = [&](const std::function<void(cairo_t*)>& shape, const Rgb& fill) {
        SoftShadow(cr, 32, 32, 1.5, 2, 1, 0.55, shape);
        shape(cr);
        outline(fill);
    };
    // Pointer and ghost_outside share the same arrow and differ only in fill. The ghost also gets
    // a pale glow at the lower right.
    if (name == "pointer" || name == "ghost_outside") {
        shadowed(
            [](cairo_t* c) {
                Polygon(c, {{2, 2}, {20, 14}, {12, 16}, {17, 26}, {13, 28}, {8, 18}, {2, 23}});
            },
            name == "pointer" ? kParchment : Hex(0xc9d4f0));
        if (name == "ghost_outside")
            Glow(cr, 22, 22, 9, kWaterLight, 0.6);
    } else if (name == "hand" || name == "dragging") {
        const bool closed = name == "dragging";
        shadowed(
            [closed](cairo_t* c) {
                // Palm, then four fingers and, when open, a thumb, all in one path. Open fingers
                // are 16 tall, with the outer two starting 4 lower. Closed fingers are 8 tall.
                RoundedRect(c, 7, closed ? 13 : 14, 18, 15, 6);
                for (int i = 0; i < 4; ++i)
                    RoundedRect(c, 8 + i * 4.3, closed ? 9 : 2 + (i == 0 || i == 3 ? 4 : 0), 4, closed ? 8 : 16, 2);
                if (!closed)
                    RoundedRect(c, 2, 14, 8, 4, 2);
            },
            kParchment);
    } else if (name == "magnify") {
        shadowed(
            [](cairo_t* c) {
                // Ring and handle form one filled shape. The glass and its glint are laid over the
                // ring afterwards.
                cairo_arc(c, 13, 13, 9, 0, 2 * kPi);
                cairo_new_sub_path(c);
                cairo_move_to(c, 19, 21);
                cairo_line_to(c, 22, 18);
                cairo_line_to(c, 30, 27);
                cairo_line_to(c, 27, 30);
                cairo_close_path(c);
            },
            kBronzeLight);
        cairo_arc(cr, 13, 13, 6.5, 0, 2 * kPi);
        SetColor(cr, kWaterLight, 0.85);
        cairo_fill(cr);
        cairo_arc(cr, 11, 11, 2.5, 0, 2 * kPi);
        SetColor(cr, Hex(0xffffff), 0.7);
        cairo_fill(cr);
    } else if (name == "candle" || name == "match") {
        const bool candle = name == "candle";
        // The glow is drawn first so that the candle or match body covers its lower half.
        Glow(cr, 10, 8, 11, kAmber, 0.6);
        shadowed(
            [candle](cairo_t* c) {
                if (candle)
                    RoundedRect(c, 6, 13, 9, 17, 2);
                else {
                    cairo_move_to(c, 9, 12);
                    cairo_line_to(c, 12, 12);
                    cairo_line_to(c, 26, 30);
                    cairo_line_to(c, 23, 31);
                    cairo_close_path(c);
                }
            },
            candle ? kParchment : Hex(0xc8a06a));
        // The flame rises from (10.5, 12) to (10.5, 1), above the body.
        cairo_move_to(cr, 10.5, 12);
        cairo_curve_to(cr, 6, 8, 9, 4, 10.5, 1);
        cairo_curve_to(cr, 12, 4, 15, 8, 10.5, 12);
        SetColor(cr, Hex(0xffe6a0));
        cairo_fill(cr);
    } else if (name == "open_lid") {
        // A small box with its lid raised and a glint inside: a click opens it.
        shadowed([](cairo_t* c) { Polygon(c, {{6, 17}, {10, 4}, {28, 7}, {26, 17}}); }, kBronzeLight);
        // The lid is drawn first, then the glow, then the box over both. The box hides the lid's
        // lower edge, and the glow shows as light escaping at the top.
        Glow(cr, 16, 17, 8, kAmber, 0.7);
        shadowed([](cairo_t* c) { RoundedRect(c, 4, 16, 24, 13, 2); }, Hex(0x8a5a2e));
        cairo_rectangle(cr, 14, 19, 4, 5);
        SetColor(cr, kBronzeLight);
        cairo_fill(cr);
    } else if (name == "lock" || name == "lock_open") {
        const bool open = name == "lock_open";
        // Top half-circle of the shackle. Closed, its right leg reaches y 16, inside the body.
        // Open, it stops at 10, above the body.
        cairo_arc(cr, 16, 12, 7, kPi, 2 * kPi);
        if (open)
            cairo_line_to(cr, 23, 10);
        else
            cairo_line_to(cr, 23, 16);
        SetColor(cr, Hex(0x20160c));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_arc(cr, open ? 16 : 16, 12, 7, kPi, 2 * kPi);
        SetColor(cr, kGrey);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The body goes on after the shackle and covers the shackle's foot.
        shadowed([](cairo_t* c) { RoundedRect(c, 6, 15, 20, 15, 3); }, kBronzeLight);
        cairo_arc(cr, 16, 21, 2, 0, 2 * kPi);
        cairo_rectangle(cr, 15, 21, 2, 5);
        SetColor(cr, kInk);
        cairo_fill(cr);
    } else if (name == "attach") {
        cairo_move_to(cr, 12, 28);
        cairo_line_to(cr, 12, 8);
        cairo_curve_to(cr, 12, 2, 22, 2, 22, 8);
        cairo_line_to(cr, 22, 24);
        cairo_curve_to(cr, 22, 28, 16, 28, 16, 24);
        cairo_line_to(cr, 16, 10);
        SetColor(cr, Hex(0x20160c));
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Stroked twice on the same path, a wide dark line and then a narrow light one, giving an
        // outlined wire.
        cairo_stroke_preserve(cr);
        SetColor(cr, Hex(0xd6dbe6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (name == "turn_on" || name == "turn_off") {
        const bool on = name == "turn_on";
        shadowed([](cairo_t* c) { cairo_arc(c, 16, 16, 10, 0, 2 * kPi); }, on ? kBronzeLight : kGrey);
        // A ring with a 0.5-radian gap. It starts at the top for turn_on and at the right for
        // turn_off, and an arrowhead is placed near the gap.
        cairo_arc(cr, 16, 16, 5, on ? -kPi / 2 : 0, on ? 3 * kPi / 2 - 0.5 : 2 * kPi - 0.5);
        SetColor(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        const double a = on ? -kPi / 2 + 0.3 : -0.5;
        cairo_move_to(cr, 16 + 5 * std::cos(a + 0.35), 16 + 5 * std::sin(a + 0.35));
        cairo_line_to(cr, 16 + 5 * std::cos(a) - 3, 16 + 5 * std::sin(a) - 1);
        cairo_line_to(cr, 16 + 5 * std::cos(a) + 1, 16 + 5 * std::sin(a) + 3);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "ghost_inside") {
        // The glow goes behind the ghost. The body has a rounded top and a zigzag hem, and two
        // dark eyes are added after.
        Glow(cr, 16, 14, 16, kWaterLight, 0.5);
        shadowed(
            [](cairo_t* c) {
                cairo_move_to(c, 6, 28);
                cairo_line_to(c, 6, 14);
                cairo_curve_to(c, 6, 2, 26, 2, 26, 14);
                cairo_line_to(c, 26, 28);
                cairo_line_to(c, 22, 25);
                cairo_line_to(c, 18, 28);
                cairo_line_to(c, 14, 25);
                cairo_line_to(c, 10, 28);
                cairo_close_path(c);
            },
            Hex(0xe8eefc));
        for (double ex : {12.0, 20.0}) {
            cairo_arc(cr, ex, 13, 2, 0, 2 * kPi);
            SetColor(cr, kNightMid);
            cairo_fill(cr);
        }
    }
}

// ---- The contact sheet ----------------------------------------------------------------------

// The main menu as the game lays it out (the places of the skin), for review: background,
// decorations, title, logos and buttons with their captions.
void MainMenuPreview(cairo_t* cr)
{
    // Uses only pictures already written, since Lay reads them from the record. It must run after
    // DrawAll, and a missing picture is silently skipped.
    const std::string gui = "Data/Gui/", fx = gui + "Effects/MainMenu/";
    Lay(cr, gui + "Backgrounds/main-menu.png", 0, 0);
    Lay(cr, fx + "water.png", 0, 510, kWaterFrames);
    Lay(cr, fx + "bridge_car.png", 0, kScreenH - kBridgeH);
    // Each lamp glow's first frame is centred on a lamp head with additive blending. The first
    // head's glow lands at (70, 356).
    for (const auto& head : kLampHeads)
        Lay(cr, fx + "lamp_lighting.png", head[0] - kLampSize / 2.0, kScreenH - kBridgeH + head[1] - kLampSize / 2.0,
            kLampFrames, CAIRO_OPERATOR_ADD);
    // Fog is added rather than laid over, so it only lightens what is under it.
    Lay(cr, fx + "fog.png", 0, 380, kFogFrames, CAIRO_OPERATOR_ADD);
    Lay(cr, fx + "tree.png", kScreenW - kTreeW, kScreenH - kTreeH);
    Lay(cr, fx + "owl_eyes.png", kScreenW - kTreeW + kOwlEyes[0] - kEyesW / 2.0,
        kScreenH - kTreeH + kOwlEyes[1] - kEyesH / 2.0, kEyesFrames);
    // The title is laid after the tree and the eyes, so it stays above all the animated pieces.
    Lay(cr, gui + "Backgrounds/menu-title.png", 0, 0);
    Lay(cr, gui + "Logos/publisher.png", 16, 14);
    Lay(cr, gui + "Logos/developer.png", 614, 14);
    UseFont(cr, "DejaVu Serif", 19, false, true);
    CentredText(cr, "Welcome, Mira!", 400, 240, kParchment);
    const char* const captions[] = {"Play", "Options", "Best results", "Quit"};
    // Four main buttons, 56 apart from y 262, at x 280 = (800 - 240) / 2. The first is shown
    // active, and captions sit at 31 pixels below each button's top.
    for (int i = 0; i < 4; ++i) {
        const double y = 262 + 56 * i;
        Lay(cr, gui + (i == 0 ? "Buttons/main_active.png" : "Buttons/main_normal.png"), 280, y);
        UseFont(cr, "DejaVu Serif", 17, true);
        CentredText(cr, captions[i], 400, y + 31, i == 0 ? Hex(0x703a12) : kInk);
    }
    // The brackets flank the first button: the left one ends at 280, and the right one starts at
    // 520 = 280 + 240.
    Lay(cr, gui + "Buttons/main-menu-bracket-left.png", 280 - 36, 262);
    Lay(cr, gui + "Buttons/main-menu-bracket-right.png", 520, 262);
    // The dialog button is centred at 325 = (800 - 150) / 2. Its caption baseline is 26 below its
    // top.
    Lay(cr, gui + "Buttons/dialog_normal.png", 325, 498);
    UseFont(cr, "DejaVu Serif", 15, true);
    CentredText(cr, "Change player", 400, 524, kInk);
    Lay(cr, gui + "Cursors/pointer.png", 430, 280);
}

// ---- Everything -----------------------------------------------------------------------------

void DrawAll()
{
    // Each Picture or Strip call writes its file and records it right away. The contact sheet
    // lists them in this order.
    const std::string gui = "Data/Gui/";
    const std::string effects = gui + "Effects/MainMenu/";

    // Screens' backgrounds.
    Picture(gui + "Backgrounds/main-menu.png", kScreenW, kScreenH, [](cairo_t* cr) { Landscape(cr, 11); });
    Picture(gui + "Backgrounds/menu-title.png", kScreenW, kScreenH, [](cairo_t* cr) { TitleLetters(cr, false); });
    Picture(gui + "Backgrounds/loading.png", kScreenW, kScreenH, [](cairo_t* cr) {
        Landscape(cr, 12);
        TitleLetters(cr, false);
        ProgressSlot(cr, kProgressX, kProgressY, kProgressW, kProgressH);
        UseFont(cr, "DejaVu Serif", 18, false, true);
        // The caption sits 22 pixels above the slot's inside.
        CentredText(cr, "Lighting the lamps...", kScreenW / 2.0, kProgressY - 22, kParchment, 0.9);
    });
    // Before a level: the night outside, a parchment card with a lantern, and the slot of the bar
    // that the level loading screen reveals from the left as the level's pictures are prepared.
    Picture(gui + "Backgrounds/level_loading.png", kScreenW, kScreenH, [](cairo_t* cr) {
        Landscape(cr, 21);
        // Strength 0.6 darkens the corners so the panel stands out.
        Vignette(cr, kScreenW, kScreenH, 0.6);
        // The panel's inside spans 190..610 by 150..440, which holds the lantern, the heading, the
        // slot and the motto drawn next.
        LayPanel(cr, kLevelPanelX, kLevelPanelY, kLevelPanelW, kLevelPanelH, 1);
        Lantern(cr, kScreenW / 2.0, kLevelPanelY + 104, 0.78);
        UseFont(cr, "DejaVu Serif", 21, true);
        // The heading's baseline is 24 above the slot's inside, leaving room for the slot's
        // 8-pixel rim.
        CentredText(cr, "Lighting the room", kScreenW / 2.0, kLevelProgressY - 24, kInk);
        ProgressSlot(cr, kLevelProgressX, kLevelProgressY, kLevelProgressW, kLevelProgressH);
        UseFont(cr, "DejaVu Serif", 15, false, true);
        // Baseline at 366 + 16 + 34 = 416, below the slot's rim.
        CentredText(cr, "every shadow hides something", kScreenW / 2.0, kLevelProgressY + kLevelProgressH + 34,
                    kBronze);
    });
    Picture(gui + "Backgrounds/credits-background.png", kScreenW, kScreenH, [](cairo_t* cr) {
        constexpr int x = 170, y = 210, w = 460, h = 330;
        LayPanel(cr, x, y, w, h, 0.95);
        const char* const lines[][2] = {{"Story, pictures and sounds", "the Gloam team"},
                                        {"Pictures", "drawn with our own tools in Cairo"},
                                        {"Sounds and music", "synthesised note by note"},
                                        {"Lettering", "the DejaVu faces"},
                                        {"Thank you", "for playing by lamplight"}};
        double yy = y + 54;
        for (const auto& line : lines) {
            UseFont(cr, "DejaVu Serif", 17, true);
            CentredText(cr, line[0], x + w / 2.0, yy, kBronze);
            UseFont(cr, "DejaVu Serif", 16, false, true);
            CentredText(cr, line[1], x + w / 2.0, yy + 22, kInk);
            yy += 56;
        }
    });

    // The main menu's animated pieces.
    // The frames sway and breathe around fixed places, so that the loop has no seam.
    Strip(effects + "water.png", kScreenW, kWaterH, kWaterFrames, [](cairo_t* cr, int, double phase) {
        // Reseeded with the same seed in every frame, so each ripple keeps its row, length, base
        // and offset. Only the phase, f / 8, moves it, and a phase of 1 would repeat frame 0.
        Random rnd(3);
        for (int i = 0; i < 46; ++i) {
            // Ripples lengthen toward the bottom: the factor runs from about 0.57 at y 6 to about
            // 1.46 at y 86.
            const double y = rnd.Range(6, kWaterH - 4), len = rnd.Range(30, 120) * (0.5 + y / kWaterH);
            const double base = rnd.Range(0, kScreenW), offset = rnd.Next();
            const double x = base + 10 * std::sin(2 * kPi * (phase + offset));
            // Alpha breathes between 0.02 and 0.22 on a phase offset by twice the sway's. It is
            // then scaled from 0.6 up to about 1.2 toward the bottom.
            const double a = (0.12 + 0.1 * std::sin(2 * kPi * (phase + offset * 2))) * (0.6 + y / kWaterH * 0.6);
            cairo_move_to(cr, x - len / 2, y);
            cairo_curve_to(cr, x - len / 4, y - 2, x + len / 4, y + 2, x + len / 2, y);
            SetColor(cr, kWaterLight, std::max(0.0, a));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
        // The moon's shimmer under the moon.
        for (int i = 0; i < 10; ++i) {
            // Ten bars under kMoonX, each wobbling ±6 pixels around a half-width of 30 - 2i. Their
            // phases shift by one radian per row.
            const double y = 6 + i * 8, half = 30 - i * 2 + 6 * std::sin(2 * kPi * phase + i);
            SetColor(cr, kMoon, 0.22 - i * 0.015);
            cairo_rectangle(cr, kMoonX - half, y, 2 * half, 1.5);
            cairo_fill(cr);
        }
    });
    Strip(effects + "fog.png", kScreenW, kFogH, kFogFrames, [](cairo_t* cr, int, double phase) {
        // Fourteen fog blobs, flattened to 0.35 of their height. They sway 18 pixels and their
        // alpha breathes between 0.04 and 0.16 with the same phase.
        Random rnd(9);
        for (int i = 0; i < 14; ++i) {
            const double base = rnd.Range(0, kScreenW), y = rnd.Range(50, kFogH - 40), r = rnd.Range(60, 130);
            const double offset = rnd.Next();
            const double x = base + 18 * std::sin(2 * kPi * (phase + offset));
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 0.35);
            Glow(cr, 0, 0, r, Hex(0x9aa3c6), 0.1 + 0.06 * std::sin(2 * kPi * (phase + offset)));
            cairo_restore(cr);
        }
    });
    Strip(effects + "lamp_lighting.png", kLampSize, kLampSize, kLampFrames, [](cairo_t* cr, int f, double) {
        // One flicker level per frame. Frame 3, at 0.8, gives an outer radius of 48 × 0.97 = 46.6
        // and alpha 0.44.
        static const double kFlicker[kLampFrames] = {1.0, 0.86, 0.95, 0.8};
        const double c = kLampSize / 2.0;
        Glow(cr, c, c, c * (0.85 + 0.15 * kFlicker[f]), kAmber, 0.55 * kFlicker[f]);
        Glow(cr, c, c, c * 0.3, Hex(0xfff0c8), 0.7 * kFlicker[f]);
    });
    Strip(effects + "title_star.png", kStarSize, kStarSize, kStarFrames, [](cairo_t* cr, int f, double) {
        // The sine of (f + 0.5)/8 of a half turn rises from 0.195 at frame 0 to 0.98 at frames 3
        // and 4, then falls again, never reaching zero. The star's reach, r, grows from about 3 to
        // about 6.9 pixels.
        const double life = std::sin(kPi * (f + 0.5) / kStarFrames), c = kStarSize / 2.0, r = 2 + 5 * life;
        Glow(cr, c, c, r + 2, kGold, 0.6 * life);
        // Four curves with both controls at the centre pull each side inward, giving a
        // four-pointed star.
        cairo_move_to(cr, c, c - r);
        cairo_curve_to(cr, c, c, c, c, c + r, c);
        cairo_curve_to(cr, c, c, c, c, c, c + r);
        cairo_curve_to(cr, c, c, c, c, c - r, c);
        cairo_curve_to(cr, c, c, c, c, c, c - r);
        SetColor(cr, Hex(0xfff8dc), life);
        cairo_fill(cr);
    });
    Strip(effects + "owl_eyes.png", kEyesW, kEyesH, kEyesFrames, [](cairo_t* cr, int f, double) { OwlEyes(cr, f); });
    Picture(effects + "bridge_car.png", kBridgeW, kBridgeH, [](cairo_t* cr) { BridgeAndCar(cr); });
    Picture(effects + "tree.png", kTreeW, kTreeH, [](cairo_t* cr) { Tree(cr); });
    Picture(effects + "spider_normal.png", 50, 50, [](cairo_t* cr) { Spider(cr, 0); });
    Picture(effects + "spider_up.png", 50, 50, [](cairo_t* cr) { Spider(cr, 1); });
    Picture(effects + "spider_down.png", 50, 50, [](cairo_t* cr) { Spider(cr, 2); });
    Picture(effects + "spider_web.png", 6, 160, [](cairo_t* cr) {
        cairo_move_to(cr, 3, 0);
        cairo_curve_to(cr, 2, 60, 4, 100, 3, 160);
        SetColor(cr, Hex(0xd8dcef), 0.55);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    // Same font, size and baseline as the drawn title, so the mask's 220 rows cover the letters of
    // menu-title.png exactly.
    Picture(effects + "title_letters_shape.png", kScreenW, 220, [](cairo_t* cr) { TitleLetters(cr, true); });
    Picture(effects + "title_fair_top_shape.png", 24, 10, [](cairo_t* cr) {
        // A bell: how high a star rises along a run of letter tops, highest in its middle. The
        // game stretches it over each run, so its height is a fraction of the run's width.
        cairo_move_to(cr, 0, 10);
        // t runs from -2 to 2. The top edge is at y = 9 - 8e^(-t²): at x 12 it reaches y 1, a
        // shape 9 pixels high, and at both ends it is about 8.85, barely above the floor.
        for (int x = 0; x <= 24; ++x) {
            const double t = (x - 12) / 6.0;
            cairo_line_to(cr, x, 10 - 1 - 8 * std::exp(-t * t));
        }
        cairo_line_to(cr, 24, 10);
        cairo_close_path(cr);
        SetColor(cr, kGold);
        cairo_fill(cr);
    });

    // Buttons, brackets and the other controls.
    ButtonSet(gui + "Buttons/", "main", 240, 50, 22);
    ButtonSet(gui + "Buttons/", "dialog", 150, 42, 12);
    CaptionButtonSet(gui + "Buttons/", "continue", 190, 46, "Continue");
    Picture(gui + "Buttons/main-menu-bracket-left.png", 36, 50, [](cairo_t* cr) { ScrollBracket(cr, 36, 50, false); });
    Picture(gui + "Buttons/main-menu-bracket-right.png", 36, 50, [](cairo_t* cr) { ScrollBracket(cr, 36, 50, true); });
    // The publisher pictures are only a ring around the 170 x 74 logo. Normal and disabled leave
    // the picture fully transparent.
    for (int l = 0; l < 4; ++l) {
        const Look look = static_cast<Look>(l);
        Picture(gui + "Buttons/publisher_" + kLookNames[l] + ".png", 170, 74, [look](cairo_t* cr) {
            if (look == Look::active || look == Look::selected) {
                RoundedRect(cr, 3, 3, 164, 68, 12);
                SetColor(cr, kAmber, look == Look::active ? 0.8 : 0.5);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
            }
        });
        Picture(gui + "Controls/check_" + kLookNames[l] + ".png", 32, 32,
                [look](cairo_t* cr) { CheckBox(cr, look, false); });
        Picture(gui + "Controls/check_on_" + kLookNames[l] + ".png", 32, 32,
                [look](cairo_t* cr) { CheckBox(cr, look, true); });
    }
    // Eleven gold ticks, 24.4 apart, from x 8 to about 252 along the groove.
    Picture(gui + "Controls/slider_track.png", 260, 16, [](cairo_t* cr) {
        RoundedRect(cr, 2, 3, 256, 10, 5);
        FillVertical(cr, 3, 13, {{0, Hex(0x4a3420)}, {1, kBronze}});
        SetColor(cr, Hex(0x2d1e10));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (int i = 0; i <= 10; ++i) {
            cairo_rectangle(cr, 8 + i * 24.4, 7, 1, 2);
            SetColor(cr, kGold, 0.5);
            cairo_fill(cr);
        }
    });
    Picture(gui + "Controls/slider_thumb.png", 24, 30, [](cairo_t* cr) {
        // A pentagon pointing down, used for both the shadow and the thumb.
        auto shape = [](cairo_t* c) {
            cairo_move_to(c, 4, 4);
            cairo_line_to(c, 20, 4);
            cairo_line_to(c, 20, 18);
            cairo_line_to(c, 12, 27);
            cairo_line_to(c, 4, 18);
            cairo_close_path(c);
        };
        SoftShadow(cr, 24, 30, 0, 1.5, 2, 0.6, shape);
        shape(cr);
        FillVertical(cr, 4, 27, {{0, kGold}, {1, kBronze}});
        SetColor(cr, Hex(0x4a3018));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    });
    // The level editor's panel: small buttons, check boxes and value sliders.
    ButtonSet(gui + "Buttons/", "editor", 52, 20, 4);
    for (int l = 0; l < 4; ++l) {
        const Look look = static_cast<Look>(l);
        for (const bool on : {false, true})
            Picture(gui + "Controls/editor_check_" + (on ? "on_" : "") + kLookNames[l] + ".png", 16, 16,
                    [look, on](cairo_t* cr) {
                        // Half scale turns the 32-pixel check box into 16 pixels, with its line
                        // widths halved as well.
                        cairo_scale(cr, 0.5, 0.5);
                        CheckBox(cr, look, on);
                    });
    }
    Picture(gui + "Controls/editor_track.png", 60, 12, [](cairo_t* cr) {
        RoundedRect(cr, 1, 4, 58, 4, 2);
        FillVertical(cr, 4, 8, {{0, Hex(0x4a3420)}, {1, kBronze}});
    });
    Picture(gui + "Controls/editor_thumb.png", 8, 12, [](cairo_t* cr) {
        RoundedRect(cr, 1, 1, 6, 10, 2);
        FillVertical(cr, 1, 11, {{0, kGold}, {1, kBronze}});
        SetColor(cr, Hex(0x4a3018));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    Picture(gui + "Controls/scroll_background.png", 18, 220, [](cairo_t* cr) {
        RoundedRect(cr, 4, 2, 10, 216, 5);
        FillVertical(cr, 0, 220, {{0, Hex(0xb89d6c)}, {1, Hex(0xa0855a)}});
    });
    // Scroll pieces come only in normal, active and selected. Active uses gold, selected bronze,
    // and normal light bronze.
    for (int l = 0; l < 3; ++l) {
        const Look look = static_cast<Look>(l);
        const Rgb fill = look == Look::active ? kGold : look == Look::selected ? kBronze : kBronzeLight;
        Picture(gui + "Controls/scroll_thumb_" + kLookNames[l] + ".png", 18, 44, [fill](cairo_t* cr) {
            RoundedRect(cr, 2, 2, 14, 40, 6);
            FillVertical(cr, 2, 42, {{0, fill}, {1, Mix(fill, kBronze, 0.5)}});
            SetColor(cr, Hex(0x4a3018));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        });
        for (const char* dir : {"up", "down"}) {
            const bool up = std::string(dir) == "up";
            Picture(gui + "Controls/scroll_" + dir + "_" + kLookNames[l] + ".png", 18, 18, [fill, up](cairo_t* cr) {
                cairo_arc(cr, 9, 9, 8, 0, 2 * kPi);
                FillVertical(cr, 1, 17, {{0, fill}, {1, Mix(fill, kBronze, 0.5)}});
                SetColor(cr, Hex(0x4a3018));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                // The up arrow has its base at y 11 and its point at 5. The down arrow has its
                // base at 7 and its point at 13.
                cairo_move_to(cr, 5, up ? 11 : 7);
                cairo_line_to(cr, 13, up ? 11 : 7);
                cairo_line_to(cr, 9, up ? 5 : 13);
                cairo_close_path(cr);
                SetColor(cr, kInk);
                cairo_fill(cr);
            });
        }
    }
    // The darker first stop, at 8% of the height, shades the top edge like a sunken field. That is
    // 3.2 pixels for the 40-high edit frame and 17.6 for the list.
    auto inset = [](cairo_t* cr, int w, int h) {
        RoundedRect(cr, 1, 1, w - 2, h - 2, 8);
        FillVertical(cr, 0, h, {{0, Hex(0xd9c79f)}, {0.08, Hex(0xf4ead2)}, {1, Hex(0xefe2c4)}});
        SetColor(cr, kBronze);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    Picture(gui + "Controls/list_frame.png", 320, 220, [&](cairo_t* cr) { inset(cr, 320, 220); });
    Picture(gui + "Controls/edit_frame.png", 300, 40, [&](cairo_t* cr) { inset(cr, 300, 40); });
    // The fill pictures have the same sizes as the slots' insides, so the game can reveal them in
    // place.
    Picture(gui + "Controls/progress_fill.png", kProgressW, kProgressH,
            [](cairo_t* cr) { ProgressFill(cr, kProgressW, kProgressH); });
    Picture(gui + "Controls/level_progress_fill.png", kLevelProgressW, kLevelProgressH,
            [](cairo_t* cr) { ProgressFill(cr, kLevelProgressW, kLevelProgressH); });

    // Dialog frames and panels (with room for their shadow); the screens without a title of their
    // own carry it in their panel.
    const struct {
        const char* name;
        int w, h;
        const char* heading;
    } panels[] = {{"panel_small", 460, 280, ""},
                  {"panel_medium", 480, 340, ""},
                  {"panel_scenario", 420, 460, ""},
                  {"new_player", 480, 340, "A new player"},
                  {"select_player", 540, 440, "Who is playing?"},
                  {"options", 520, 440, "Options"},
                  {"best_results", 560, 480, "Best results"}};
    // An empty heading leaves a plain panel. Otherwise the heading is drawn twice: a faded
    // parchment copy one pixel right and down as a light edge, then the bronze text. A curve 180
    // wide goes under it.
    for (const auto& p : panels)
        Picture(gui + "Dialogs/" + p.name + ".png", p.w, p.h, [&p](cairo_t* cr) {
            Panel(cr, p.w, p.h, 20);
            // Tests for the empty string by its first character.
            if (*p.heading == 0)
                return;
            UseFont(cr, "DejaVu Serif", 26, true, true);
            CentredText(cr, p.heading, p.w / 2.0 + 1, 73, kParchment, 0.8);
            CentredText(cr, p.heading, p.w / 2.0, 72, kBronze);
            cairo_move_to(cr, p.w / 2.0 - 90, 86);
            cairo_curve_to(cr, p.w / 2.0 - 30, 80, p.w / 2.0 + 30, 92, p.w / 2.0 + 90, 86);
            SetColor(cr, kBronze, 0.6);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        });

    // Logos and the window icon.
    Picture("Data/Logo/splash2.png", kScreenW, kScreenH, [](cairo_t* cr) { Splash(cr, "publisher"); });
    Picture("Data/Logo/splash1.png", kScreenW, kScreenH, [](cairo_t* cr) { Splash(cr, "game"); });
    Picture("Data/Logo/developer.png", kScreenW, kScreenH, [](cairo_t* cr) { Splash(cr, "developer"); });
    Picture(gui + "Logos/publisher.png", 170, 74, [](cairo_t* cr) { SmallLogo(cr, 170, 74, true); });
    Picture(gui + "Logos/developer.png", 170, 74, [](cairo_t* cr) { SmallLogo(cr, 170, 74, false); });
    // A disc of radius 30 with a night gradient and a bronze ring, with the lantern scaled to 0.42
    // in its middle.
    Picture("Data/icon.png", 64, 64, [](cairo_t* cr) {
        cairo_arc(cr, 32, 32, 30, 0, 2 * kPi);
        FillVertical(cr, 2, 62, {{0, kNightMid}, {1, kNightTop}});
        SetColor(cr, kBronzeLight);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Lantern(cr, 32, 36, 0.42);
    });

    // The fourteen cursors.
    for (const char* name : {"pointer", "candle", "match", "lock_open", "lock", "magnify", "attach", "turn_on",
                             "turn_off", "ghost_inside", "ghost_outside", "hand", "dragging", "open_lid"})
        Picture(gui + "Cursors/" + name + ".png", 32, 32, [name](cairo_t* cr) { Cursor(cr, name); });
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly two arguments are needed. A usage error exits with 2, a write failure with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen OUTPUT_FOLDER CONTACT_SHEET.png\n");
        return 2;
    }
    // Save prefixes every path with gRoot, so it must be set before DrawAll.
    gRoot = argv[1];
    DrawAll();
    // The full-size menu preview fills the first row, since 10 + 800 + 20 = 830. The half-size
    // level preview would end at 1230, past the 1200-wide sheet, so it wraps to a row of its own.
    ContactSheet(argv[2], "Gloam interface pictures; above, the main menu and the level loading screen",
                 {{kScreenW, kScreenH, MainMenuPreview},
                  {kScreenW / 2, kScreenH / 2, [](cairo_t* cr) {
                       // At half scale, the slot numbers below can stay in screen coordinates.
                       cairo_scale(cr, 0.5, 0.5);
                       Lay(cr, "Data/Gui/Backgrounds/level_loading.png", 0, 0);
                       // The bar three fifths revealed, as the screen shows it part way.
                       cairo_rectangle(cr, kLevelProgressX, kLevelProgressY, kLevelProgressW * 3 / 5, kLevelProgressH);
                       cairo_clip(cr);
                       Lay(cr, "Data/Gui/Controls/level_progress_fill.png", kLevelProgressX, kLevelProgressY);
                   }}});
    // Releases the kept surfaces first, because resetting cairo's static data expects every cairo
    // object to be gone.
    gWritten.clear();
    // Lets the leak checker of a sanitised build see a clean exit.
    cairo_debug_reset_static_data();
    // Releases fontconfig's state, which cairo's font selection used.
    FcFini();
    // Exits with 1 if any picture or the sheet could not be written, after all of them have been
    // tried.
    if (gFailed)
        return 1;
    std::printf("artgen: pictures under %s, contact sheet %s\n", argv[1], argv[2]);
    return 0;
}
