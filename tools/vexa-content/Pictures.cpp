// The region table of the system screens and the painters of their bodies.

#include "tools/vexa-content/Pictures.h"
#include "game/app/ContentNames.h"
#include "tools/vexa-content/KawarawariContent.h"
#include "tools/vexa-content/MinigameContent.h"
#include "tools/vexa-content/Names.h"
#include "tools/vexa-content/Regions.h"

#include <cmath>
#include <cstdio>

namespace content
{
namespace
{

using namespace palette;

// Takes a format with exactly one int conversion and cuts the result at 63 characters. Names with
// several numbers are joined from several calls: "caption_%d" with 1 and "_%d" with 0 give
// "caption_1_0".
std::string Fmt(const char* format, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Describes a region drawn in one of the shared looks from its label, shape and icon, without a
// painter of its own. Fields not set here keep their defaults.
Region Part(std::string name, Rect rect, Look look, std::string label = {}, Shape shape = Shape::Rounded,
            Icon icon = Icon::None)
{
    Region r;
    r.name = std::move(name);
    r.rect = rect;
    r.look = look;
    r.label = std::move(label);
    r.shape = shape;
    r.icon = icon;
    return r;
}

// Describes a region with its own painter; the public function of the same name further down takes
// a spec and is told apart by its arguments. The last argument records that the rectangle overlaps
// a neighbour's on purpose, as the 756-pixel bodies do with parts that start at x 755.
Region Paint(std::string name, Rect rect, std::function<void(Image&, const Rect&)> paint,
             bool sharesArea = false)
{
    Region r;
    r.name = std::move(name);
    r.rect = rect;
    r.look = Look::Custom;
    r.paint = std::move(paint);
    r.sharesArea = sharesArea;
    return r;
}

// A button in its normal and highlighted looks.
void Pair(std::vector<Region>& out, const std::string& name, Rect normal, Rect highlighted,
          const std::string& label, Shape shape = Shape::Rounded, Icon icon = Icon::None)
{
    // Both looks share label, shape and icon, and the highlighted one has the suffix "_hi". The
    // normal rectangle comes first in the call even where the highlighted one lies above it in the
    // picture, as in the menu.
    out.push_back(Part(name, normal, Look::Button, label, shape, icon));
    out.push_back(Part(name + "_hi", highlighted, Look::Highlight, label, shape, icon));
}

// A dark translucent panel with a cream rim.
void Panel(Image& image, const Rect& r, int alpha = 225)
{
    // The alpha applies to the filling only; the rim keeps its 230, so a faint panel still has a
    // clear outline.
    GradientRounded(image, r, 14, WithAlpha(NIGHT_LIGHT, alpha), WithAlpha(NIGHT_DEEP, alpha));
    StrokeRounded(image, r, 14, 2, WithAlpha(CREAM, 230));
}

// A screen title with the accent line under it.
void Heading(Image& image, int x, int y, const std::string& text, int size = 30)
{
    // The position is the top left of the text. The line lies 6 pixels under the text's size, so a
    // title of size 30 at y 14 has it at y 50. It is as wide as the text but at least 60 pixels,
    // which keeps it visible under a short title.
    DrawText(image, x, y, text, Style(size));
    FillRounded(image, {x, y + size + 6, std::max(60, TextWidth(text, size)), 4}, 2, ACCENT);
}

// Here y is the middle of the text, whereas DrawText takes the top: size 18 at y 100 starts at 91.
// With right or centre alignment x is the text's right end or middle.
void Label(Image& image, int x, int y, const std::string& text, int size = 18, Align align = Align::Left)
{
    DrawText(image, x, y - size / 2, text, Style(size), align);
}

// A slider's groove from x0 to x1 along y.
void Groove(Image& image, int x0, int x1, int y, bool vertical = false)
{
    // For a vertical groove the arguments swap their meaning: x0 and x1 become its upper and lower
    // end, and y its centre across. The font list's call thus yields a bar at x 331 to 341 from y
    // 129 to 322.
    if (vertical)
    {
        FillRounded(image, {y - 5, x0, 10, x1 - x0}, 5, WithAlpha(NIGHT_DEEP, 255));
        StrokeRounded(image, {y - 5, x0, 10, x1 - x0}, 5, 1.5f, CREAM_DARK);
        return;
    }
    // The groove reaches 4 pixels past both ends, so a knob centred on an end still lies over it.
    // The tint covers the left half whatever the setting, as it is part of the still picture.
    FillRounded(image, {x0 - 4, y - 5, x1 - x0 + 8, 10}, 5, WithAlpha(NIGHT_DEEP, 255));
    FillRounded(image, {x0 - 3, y - 4, (x1 - x0) / 2, 8}, 4, WithAlpha(ACCENT, 120));
    StrokeRounded(image, {x0 - 4, y - 5, x1 - x0 + 8, 10}, 5, 1.5f, CREAM_DARK);
}

// --- Title --------------------------------------------------------------------------------------------

void TitleRing(Image& image, const Rect& clip)
{
    // The whole ring of 744 x 544 with a 24-pixel rim; each frame piece copies its part of it.
    static const Image ring = []
    {
        // Built on the first call and kept, because four regions copy from it. The order counts:
        // the full plate, then the hole, then the rims and studs over what remains.
        Image r = MakeImage(744, 544);
        FillRounded(r, {0, 0, 744, 544}, 18, WithAlpha(NIGHT_DEEP, 235));
        // The middle has to be overwritten with clear pixels; blending a clear colour over the
        // plate would leave it as it was.
        SetRect(r, {24, 24, 696, 496}, CLEAR);
        StrokeRounded(r, {0, 0, 744, 544}, 18, 3, CREAM);
        StrokeRounded(r, {20, 20, 704, 504}, 6, 2, WithAlpha(CREAM, 200));
        for (const auto& [x, y] :
             std::vector<std::pair<int, int>>{{12, 12}, {732, 12}, {12, 532}, {732, 532}})
            FillCircle(r, static_cast<float>(x), static_cast<float>(y), 6, ACCENT);
        for (int x = 60; x < 700; x += 40)
        {
            FillCircle(r, static_cast<float>(x), 12, 2, WithAlpha(CREAM, 200));
            FillCircle(r, static_cast<float>(x), 532, 2, WithAlpha(CREAM, 200));
        }
        return r;
    }();
    // Source and target use the same coordinates. This works because the frame pieces lie in the
    // parts picture exactly where they lie in the ring, so such a region must not be moved on its
    // own.
    CopyRect(image, ring, clip, clip.x, clip.y);
}

void Logo(Image& image, const Rect& r)
{
    FillRounded(image, {r.x + 10, r.y + 20, r.w - 20, r.h - 40}, 30, WithAlpha(NIGHT_DEEP, 140));
    TextStyle big = Style(104, CREAM, EDGE);
    big.edgeWidth = 4;
    DrawText(image, r.x + r.w / 2, r.y + 14, "Larkspin2", big, Align::Centre);
    // The badge is placed from the lower right corner. In the 640 x 170 logo at (40, 40) it starts
    // at (480, 158) and ends 30 pixels before the right edge and 8 above the bottom.
    const Rect badge{r.x + r.w - 200, r.y + r.h - 52, 170, 44};
    GradientRounded(image, badge, 20, ACCENT_LIGHT, ACCENT);
    StrokeRounded(image, badge, 20, 2, WHITE);
    DrawTextIn(image, badge, "体験版", Style(28, WHITE, {120, 54, 10, 255}));
    DrawText(image, r.x + 40, r.y + r.h - 44, "～ひばり学園の一年～", Style(24, ACCENT_LIGHT));
}

// Scales with the rectangle's width: at 64 pixels the star reaches 30 from the centre, the glow
// behind it 16.5 and the white core 4.5. The core goes last so that the star does not cover it.
void Sparkle(Image& image, const Rect& r)
{
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, s = r.w / 2.0f - 2;
    FillCircle(image, cx, cy, s * 0.55f, WithAlpha(ACCENT_LIGHT, 90));
    FillStar4(image, cx, cy, s, 0.18f, CREAM);
    FillCircle(image, cx, cy, s * 0.15f, WHITE);
}

// Four nested shapes, one pixel smaller on each side every time, lie over one another. The
// outermost ring is covered once and the inside four times, so the edge fades out instead of
// stopping hard.
void Shadow(Image& image, const Rect& r)
{
    for (int i = 0; i < 4; ++i)
        FillRounded(image, {r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i}, 12, {0, 0, 0, 40});
}

PictureSpec TitleParts()
{
    PictureSpec s{"system\\tittle\\Parts01.png", 960, 680, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // The top piece takes both upper corners and the left piece the lower left one. The right and
    // bottom pieces both contain the lower right corner, 24 x 24 at (720, 520), hence their
    // sharing flag. Both copy the same part of the ring there, so their order does not matter.
    r.push_back(Paint("frame_top", {0, 0, 744, 24}, TitleRing));
    r.push_back(Paint("frame_left", {0, 24, 24, 520}, TitleRing));
    r.push_back(Paint("frame_right", {720, 24, 24, 520}, TitleRing, true));
    r.push_back(Paint("frame_bottom", {24, 520, 720, 24}, TitleRing, true));
    r.push_back(Paint("logo", {40, 40, 640, 170}, Logo));
    r.push_back(Paint("sparkle", {40, 230, 64, 64}, Sparkle));
    const char* labels[8] = {"はじめから", "ロード",   "コンフィグ", "おまけ",
                             "ゲーム終了", "CGモード", "回想モード", "音楽鑑賞"};
    const char* names[8] = {"new_game", "load", "config", "extras", "exit", "cg", "recollection", "music"};
    // Button k fills two 40-pixel rows of the right column, normal above highlighted. The last one
    // ends at y 640, where the shadow starts, and the shadow ends at the picture's height of 680.
    for (int k = 0; k < 8; ++k)
        Pair(r, names[k], {744, 80 * k, 216, 40}, {744, 80 * k + 40, 216, 40}, labels[k]);
    r.push_back(Paint("shadow", {744, 640, 216, 40}, Shadow));
    return s;
}

PictureSpec TitleCharacter()
{
    PictureSpec s{"system\\tittle\\Parts02.png", 512, 512, Format::PngRGBA, {}, {}};
    // The figure stands 2 pixels above the region's bottom and is 8 pixels shorter than the
    // region, which leaves it a small margin above too.
    s.regions.push_back(
        Paint("character", {0, 0, 260, 480},
              [](Image& image, const Rect& r)
              { DrawFigure(image, r.x + r.w / 2.0f, static_cast<float>(r.Bottom() - 2), r.h - 8.0f, 0); }));
    s.regions.push_back(
        Paint("name", {270, 0, 220, 60},
              [](Image& image, const Rect& r)
              {
                  GradientRounded(image, {r.x + 2, r.y + 6, r.w - 4, r.h - 12}, 20, ACCENT_LIGHT, ACCENT);
                  StrokeRounded(image, {r.x + 2, r.y + 6, r.w - 4, r.h - 12}, 20, 2, WHITE);
                  // Pupil 0 is also the number passed for the figure beside it. Change both
                  // together, or the plate names someone else.
                  const Pupil& p = Pupils()[0];
                  DrawTextIn(image, r, p.family + " " + p.given, Style(26, WHITE, {120, 54, 10, 255}));
              }));
    return s;
}

// --- Menu ---------------------------------------------------------------------------------------------

PictureSpec MenuParts()
{
    PictureSpec s{"system\\Menu\\Parts01.png", 800, 460, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // The highlighted row lies above the normal one here. The button that ends a recollection
    // differs: its two looks stand side by side in one row, the normal one on the right.
    Pair(r, "save", {0, 50, 160, 50}, {0, 0, 160, 50}, "セーブ");
    Pair(r, "load", {160, 50, 160, 50}, {160, 0, 160, 50}, "ロード");
    Pair(r, "config", {320, 50, 160, 50}, {320, 0, 160, 50}, "コンフィグ");
    Pair(r, "roster", {480, 50, 160, 50}, {480, 0, 160, 50}, "出席簿");
    Pair(r, "title", {0, 150, 160, 50}, {0, 100, 160, 50}, "タイトルへ");
    Pair(r, "close", {160, 150, 110, 50}, {160, 100, 110, 50}, "閉じる");
    Pair(r, "end_recollection", {472, 150, 199, 50}, {273, 150, 199, 50}, "回想終了");
    // Tab and line share one region: the word stands on the left, and the thin line starts 134
    // pixels in, so the space above it stays clear for other text.
    r.push_back(
        Paint("help_frame", {273, 100, 509, 50},
              [](Image& image, const Rect& q)
              {
                  const Rect tab{q.x + 8, q.y + 12, 120, q.h - 12};
                  GradientRounded(image, tab, 10, ACCENT_LIGHT, ACCENT);
                  StrokeRounded(image, tab, 10, 2, WHITE);
                  DrawTextIn(image, tab, "ヘルプ", Style(20, WHITE, {120, 54, 10, 255}));
                  FillRounded(image, {q.x + 134, q.Bottom() - 8, q.w - 142, 4}, 2, WithAlpha(CREAM, 220));
              }));
    // Ground and frame of the band are separate regions of the same 800 x 130, so they fit over
    // one another without an offset. The ground is opaque, while the frame leaves most of its area
    // clear.
    r.push_back(Paint("band_background", {0, 330, 800, 130},
                      [](Image& image, const Rect& q)
                      { GradientRect(image, q, WithAlpha(NIGHT, 255), WithAlpha(NIGHT_DEEP, 255)); }));
    r.push_back(Paint(
        "band_frame", {0, 200, 800, 130},
        [](Image& image, const Rect& q)
        {
            FillRect(image, {q.x, q.y, q.w, 4}, ACCENT);
            FillRect(image, {q.x, q.y + 6, q.w, 2}, CREAM);
            FillRect(image, {q.x, q.Bottom() - 3, q.w, 3}, WithAlpha(CREAM, 200));
            StrokeRounded(image, {q.x + 10, q.y + 16, q.w - 20, q.h - 26}, 12, 2, WithAlpha(CREAM, 160));
        }));
    return s;
}

// --- Config -------------------------------------------------------------------------------------------

// Screen point to a point of a body drawn with its top-left at (30, 17).
constexpr int BX = 30, BY = 17;

// Draws what both config pages have in common. It must come first in a body, since the panel would
// cover labels and grooves drawn before it.
void ConfigBodyCommon(Image& image, const Rect& r)
{
    Panel(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4});
    Heading(image, r.x + 26, r.y + 14, "コンフィグ");
}

// Positions are written as screen coordinates minus BX and BY: the sound label at (210, 88) on the
// screen lands at (180, 71). Most of them ignore the rectangle's corner, so the body has to stay
// at (0, 0) in its picture.
void ConfigBody1(Image& image, const Rect& r)
{
    ConfigBodyCommon(image, r);
    Label(image, 210 - BX, 88 - BY, "サウンド", 20);
    const char* rows[4] = {"マスター", "BGM", "効果音", "ボイス"};
    for (int i = 0; i < 4; ++i)
    {
        // The four rows come out at y 104, 130, 156 and 182 in the body. Their grooves run from x
        // 257 to 492, the same ends that the two small labels below them mark.
        const int y = 121 + 26 * i - BY;
        Label(image, 205 - BX, y, rows[i], 18, Align::Right);
        Groove(image, 287 - BX, 287 + 235 - BX, y + 1);
    }
    Label(image, 287 - BX, 225 - BY, "小", 14);
    Label(image, 522 - BX, 225 - BY, "大", 14, Align::Right);
    FillRect(image, {40, 250 - BY, r.w - 80, 2}, WithAlpha(CREAM, 120));
    Label(image, 205 - BX, 283 - BY, "ボイス（主要人物）", 18, Align::Centre);
    Label(image, 205 - BX, 347 - BY, "ボイス（その他）", 18, Align::Centre);
    Label(image, 205 - BX, 416 - BY, "マップ移動速度", 18, Align::Centre);
    Label(image, 571 - BX, 283 - BY, "未読スキップ", 18, Align::Centre);
    Label(image, 571 - BX, 347 - BY, "既読自動スキップ", 18, Align::Centre);
    Label(image, 569 - BX, 446 - BY, "画面モード", 18, Align::Centre);
}

void ConfigBody2(Image& image, const Rect& r)
{
    ConfigBodyCommon(image, r);
    Label(image, 85 - BX, 108 - BY, "フォント", 18);
    const Rect list{80 - BX, 118 - BY, 275, 248};
    FillRounded(image, list, 8, WithAlpha(NIGHT_DEEP, 255));
    StrokeRounded(image, list, 8, 2, CREAM_DARK);
    Groove(image, 146 - BY, 146 + 193 - BY, 366 - BX, true);
    const char* names[3] = {"文字速度", "オート待ち時間", "ウィンドウ濃度"};
    const char* ends[3][2] = {{"遅い", "速い"}, {"長い", "短い"}, {"薄い", "濃い"}};
    // The sliders lie 88 pixels apart, at y 145, 233 and 321 in the body. Each has its name 34
    // pixels above the groove and the words for its two ends 26 pixels below.
    for (int i = 0; i < 3; ++i)
    {
        const int y = 162 + 88 * i - BY;
        Label(image, 437 - BX, y - 34, names[i], 18);
        Groove(image, 437 - BX, 437 + 250 - BX, y);
        Label(image, 437 - BX, y + 26, ends[i][0], 14);
        Label(image, 687 - BX, y + 26, ends[i][1], 14, Align::Right);
    }
    Label(image, 86 - BX, 378 - BY, "プレビュー", 16);
    // The window sample shows through here (drawn under the body).
    SetRect(image, {80 - BX, 389 - BY, 646, 107}, CLEAR);
    // The rim lies 3 pixels outside the hole on each side, so it does not cover the sample. The
    // hole is cut after the panel is drawn; the other way round the panel would fill it again.
    StrokeRounded(image, {80 - BX - 3, 389 - BY - 3, 652, 113}, 10, 2, CREAM_DARK);
}

// Its region on the second page measures 646 x 107, the size of the hole in that page's body.
// Change both together, or a gap or a covered edge appears.
void WindowSample(Image& image, const Rect& r)
{
    GradientRounded(image, r, 12, NIGHT_LIGHT, NIGHT_DEEP);
    StrokeRounded(image, {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, 9, 2, CREAM);
}

void CheckBox(Image& image, const Rect& r, bool checked)
{
    // The box is square and takes its size from the width: 21 pixels in a region of 23 x 29, set 4
    // pixels down. The tick rises 2 pixels above the box, and that headroom keeps it inside the
    // region.
    const Rect box{r.x + 1, r.y + 4, r.w - 2, r.w - 2};
    FillRounded(image, box, 4, checked ? CREAM : WithAlpha(NIGHT_DEEP, 255));
    StrokeRounded(image, box, 4, 2, checked ? ACCENT : CREAM);
    if (checked)
        FillPolygon(image,
                    {{box.x + 3.0f, box.y + 10.0f},
                     {box.x + 7.0f, box.y + 7.0f},
                     {box.x + 10.0f, box.y + 12.0f},
                     {box.x + 18.0f, box.y - 2.0f},
                     {box.x + 21.0f, box.y + 1.0f},
                     {box.x + 10.0f, box.y + 18.0f}},
                    ACCENT);
}

// Serves two sizes, 15 x 25 on the first config page and 30 x 45 on the second. The mark down the
// middle follows the width, so it stays centred in both.
void Knob(Image& image, const Rect& r, bool highlighted)
{
    GradientRounded(image, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 5, highlighted ? ACCENT_LIGHT : CREAM,
                    highlighted ? ACCENT : CREAM_DARK);
    StrokeRounded(image, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 5, 1.5f, highlighted ? WHITE : INK);
    FillRect(image, {r.x + r.w / 2 - 1, r.y + 5, 2, r.h - 10}, WithAlpha(INK, 150));
}

// A radio option: normal, selected and highlighted looks.
void Option(std::vector<Region>& r, const std::string& name, Rect normal, Rect selected, Rect highlighted,
            const std::string& label)
{
    // Unlike a plain button, an option has a third look, "_on", for the choice in force. The names
    // are built here, so callers pass the bare name.
    r.push_back(Part(name, normal, Look::Button, label));
    r.push_back(Part(name + "_on", selected, Look::Checked, label));
    r.push_back(Part(name + "_hi", highlighted, Look::Highlight, label));
}

// The two pages hold these buttons at the same coordinates in their own pictures. The lowest one
// ends at y 800, the height of both pictures.
void ConfigShared(std::vector<Region>& r)
{
    Pair(r, "default", {755, 560, 190, 60}, {755, 620, 190, 60}, "初期設定");
    Pair(r, "cancel", {755, 680, 190, 60}, {755, 740, 190, 60}, "キャンセル");
}

PictureSpec ConfigPage1()
{
    PictureSpec s{"system\\config\\Page01.png", 1000, 800, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // The body is 756 wide and the parts beside it start at x 755, so they share one column. The
    // panel inside the body stops 2 pixels before its edge, so that column carries nothing of the
    // body.
    r.push_back(Paint("body", {0, 0, 756, 539}, ConfigBody1, true));
    // The open page's tab appears in the checked look alone; the other page's tab has the normal
    // and highlighted pair. The second page does the same with the roles exchanged.
    r.push_back(Part("tab_current", {755, 380, 190, 60}, Look::Checked, "基本設定", Shape::Tab));
    Pair(r, "tab_text", {755, 440, 190, 60}, {755, 500, 190, 60}, "テキスト設定", Shape::Tab);
    ConfigShared(r);
    Pair(r, "effect_sample", {891, 80, 105, 40}, {891, 120, 105, 40}, "効果音テスト");
    Pair(r, "voice_sample", {891, 0, 105, 40}, {891, 40, 105, 40}, "ボイステスト");
    // The check box's two states are separate regions of equal size, so one can take the other's
    // place at the same position. The glow is larger, 39 x 39, to reach out round the box.
    r.push_back(
        Paint("check_off", {908, 240, 23, 29}, [](Image& i, const Rect& q) { CheckBox(i, q, false); }));
    r.push_back(Paint("check_on", {885, 240, 23, 29}, [](Image& i, const Rect& q) { CheckBox(i, q, true); }));
    r.push_back(Paint("check_glow", {931, 240, 39, 39},
                      [](Image& i, const Rect& q)
                      {
                          FillCircle(i, q.x + 19.5f, q.y + 19.5f, 18, WithAlpha(ACCENT, 110));
                          StrokeCircle(i, q.x + 19.5f, q.y + 19.5f, 18, 2, ACCENT_LIGHT);
                      }));
    r.push_back(Paint("knob", {855, 240, 15, 25}, [](Image& i, const Rect& q) { Knob(i, q, false); }));
    r.push_back(Paint("knob_hi", {870, 240, 15, 25}, [](Image& i, const Rect& q) { Knob(i, q, true); }));
    // The selected looks stand in a row of their own at y 540, just under the body; the normal and
    // highlighted ones are in the right column, 40 pixels apart.
    Option(r, "on", {755, 0, 60, 40}, {0, 540, 60, 40}, {755, 40, 60, 40}, "ON");
    Option(r, "off", {815, 0, 75, 40}, {60, 540, 75, 40}, {815, 40, 75, 40}, "OFF");
    Option(r, "walk_normal", {755, 80, 60, 40}, {136, 540, 60, 40}, {755, 120, 60, 40}, "普通");
    Option(r, "walk_fast", {815, 80, 75, 40}, {196, 540, 75, 40}, {815, 120, 75, 40}, "速い");
    Option(r, "mode_speed", {755, 160, 90, 40}, {272, 540, 90, 40}, {755, 200, 90, 40}, "フル速度");
    Option(r, "mode_quality", {845, 160, 100, 40}, {362, 540, 100, 40}, {845, 200, 100, 40}, "フル画質");
    Option(r, "mode_window", {755, 240, 100, 40}, {462, 540, 100, 40}, {755, 280, 100, 40}, "ウィンドウ");
    return s;
}

PictureSpec ConfigPage2()
{
    PictureSpec s{"system\\config\\Page02.png", 950, 800, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(Paint("body", {0, 0, 756, 539}, ConfigBody2, true));
    r.push_back(Paint("window_sample", {0, 540, 646, 107}, WindowSample));
    r.push_back(Part("tab_current", {755, 500, 190, 60}, Look::Checked, "テキスト設定", Shape::Tab));
    Pair(r, "tab_basic", {755, 320, 190, 60}, {755, 380, 190, 60}, "基本設定", Shape::Tab);
    ConfigShared(r);
    // These carry an icon instead of a label, so the label is passed empty. On this page the
    // highlighted looks lie to the left of the normal ones.
    Pair(r, "font_previous", {850, 35, 35, 25}, {815, 35, 35, 25}, "", Shape::Rounded, Icon::Up);
    Pair(r, "font_next", {850, 60, 35, 25}, {815, 60, 35, 25}, "", Shape::Rounded, Icon::Down);
    Pair(r, "scroll_knob", {850, 0, 35, 35}, {815, 0, 35, 35}, "", Shape::Circle);
    r.push_back(Paint("knob", {785, 0, 30, 45}, [](Image& i, const Rect& q) { Knob(i, q, false); }));
    r.push_back(Paint("knob_hi", {755, 0, 30, 45}, [](Image& i, const Rect& q) { Knob(i, q, true); }));
    return s;
}

// --- system.png ---------------------------------------------------------------------------------------

void Banner(Image& image, const Rect& r, const std::string& text)
{
    GradientRounded(image, r, 12, WithAlpha(NIGHT_LIGHT, 235), WithAlpha(NIGHT_DEEP, 235));
    FillRounded(image, {r.x + 6, r.y + 6, 6, r.h - 12}, 3, ACCENT);
    StrokeRounded(image, r, 12, 1.5f, CREAM);
    // The text is centred in what remains right of the accent bar, not in the whole banner, so it
    // cannot run under the bar.
    DrawTextIn(image, {r.x + 16, r.y, r.w - 20, r.h}, text, Style(17, WHITE, EDGE));
}

PictureSpec SystemPicture()
{
    PictureSpec s{"system\\system.png", 512, 512, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(
        Paint("dialog_window", {0, 0, 234, 136},
              [](Image& image, const Rect& q)
              {
                  GradientRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 14, CREAM, CREAM_DARK);
                  StrokeRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 14, 3, NIGHT_LIGHT);
                  FillRounded(image, {q.x + 12, q.y + 10, q.w - 24, 3}, 1.5f, ACCENT);
                  // The faint line leaves 58 pixels free under it, enough for the 32-pixel
                  // buttons.
                  FillRounded(image, {q.x + 12, q.Bottom() - 58, q.w - 24, 1}, 0.5f, WithAlpha(INK, 80));
              }));
    Pair(r, "yes", {249, 0, 74, 32}, {249, 48, 74, 32}, "はい");
    Pair(r, "no", {347, 0, 74, 32}, {347, 48, 74, 32}, "いいえ");
    // The questions are regions apart from the window, in dark ink for its cream ground, so that
    // one window serves them all.
    r.push_back(Part("question_overwrite", {257, 195, 150, 26}, Look::InkText, "上書きしますか？"));
    r.push_back(Part("question_delete", {257, 227, 137, 26}, Look::InkText, "削除しますか？"));
    r.push_back(Part("question_exit", {257, 258, 177, 26}, Look::InkText, "ゲームを終了しますか？"));
    r.push_back(Part("question_title", {257, 291, 188, 26}, Look::InkText, "タイトルに戻りますか？"));
    const std::pair<Rect, const char*> banners[5] = {{{0, 194, 190, 26}, "クイックセーブしました"},
                                                     {{0, 227, 190, 26}, "クイックロードしました"},
                                                     {{0, 259, 210, 26}, "オートモード ON"},
                                                     {{0, 291, 225, 26}, "オートモード OFF"},
                                                     {{0, 323, 235, 26}, "スキップ中"}};
    for (int i = 0; i < 5; ++i)
    {
        // The painter needs its own copy of the text, since this table goes out of scope before
        // the painter runs.
        const std::string text = banners[i].second;
        r.push_back(Paint("banner_" + std::to_string(i + 1), banners[i].first,
                          [text](Image& image, const Rect& q) { Banner(image, q, text); }));
    }
    // Their rectangles are already in this picture's coordinates and go in unchanged. LoadingPart
    // reports the same ones by name.
    for (const Region& part : LoadingParts())
        r.push_back(part);
    return s;
}

// --- Save and load ------------------------------------------------------------------------------------

void SlotPlate(Image& image, int cx, int cy, const std::string& caption)
{
    // Takes the plate's centre. Plates measure 104 x 80 and the grid steps are 105 and 81, which
    // leaves a gap of one pixel between neighbours.
    const Rect plate{cx - 52, cy - 40, 104, 80};
    FillRounded(image, plate, 6, WithAlpha(NIGHT_DEEP, 255));
    StrokeRounded(image, plate, 6, 1.5f, WithAlpha(CREAM, 170));
    DrawTextIn(image, {plate.x, plate.y + 20, plate.w, 40}, caption, Style(14, GREY_LIGHT, CLEAR));
}

void SlotBody(Image& image, const Rect& r, const std::string& title)
{
    Panel(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4});
    Heading(image, r.x + 26, r.y + 14, title);
    Label(image, 170 - BX, 88 - BY, "ページ", 16, Align::Right);
    // Four rows of five plates make the 20 slots of a page. The first is centred at (92, 150) in
    // the body, from (122, 167) on the screen. The quick slot stands apart on the right and is not
    // part of the grid.
    for (int j = 0; j < 4; ++j)
        for (int c = 0; c < 5; ++c)
            SlotPlate(image, 122 + 105 * c - BX, 167 + 81 * j - BY, "NO DATA");
    Label(image, 667 - BX, 353 - BY, "クイック", 16, Align::Centre);
    SlotPlate(image, 667 - BX, 409 - BY, "NO DATA");
    const Rect info{150 - BX, 455 - BY, 575, 50};
    FillRounded(image, info, 8, WithAlpha(NIGHT_DEEP, 255));
    StrokeRounded(image, info, 8, 1.5f, CREAM_DARK);
    Label(image, 145 - BX, 491 - BY, "コメント", 14, Align::Right);
    FillRect(image, {164 - BX, 500 - BY, 540, 1}, WithAlpha(CREAM, 120));
}

void ProtectFrame(Image& image, const Rect& r)
{
    // Only the rim and the small badge in the lower right corner are filled, so a slot's picture
    // can be seen through the middle.
    StrokeRounded(image, {r.x + 1, r.y + 2, r.w - 3, r.h - 4}, 6, 4, {200, 70, 70, 255});
    const Rect badge{r.x + r.w - 40, r.y + r.h - 22, 36, 18};
    FillRounded(image, badge, 6, {200, 70, 70, 255});
    DrawTextIn(image, badge, "保護", Style(12, WHITE, CLEAR));
}

void CheckedFrame(Image& image, const Rect& r)
{
    // Has the outer rim of the protect frame in another colour, plus a thin inner line. Both
    // regions measure 105 x 85, so they fit the same slot; drawn together, one outer rim covers
    // the other.
    StrokeRounded(image, {r.x + 1, r.y + 2, r.w - 3, r.h - 4}, 6, 4, ACCENT);
    StrokeRounded(image, {r.x + 5, r.y + 6, r.w - 11, r.h - 12}, 4, 1.5f, ACCENT_LIGHT);
}

// Saving and loading share one layout. The path, the title and the name of the first button depend
// on the flag, so a change of coordinates here moves both screens' parts.
PictureSpec SlotParts(bool save)
{
    PictureSpec s{
        save ? "system\\save\\Parts01.png" : "system\\Load\\Parts01.png", 1005, 625, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    const std::string title = save ? "セーブ" : "ロード";
    r.push_back(Paint(
        "body", {0, 0, 756, 539}, [title](Image& i, const Rect& q) { SlotBody(i, q, title); }, true));
    Pair(r, save ? "save" : "load", {755, 200, 190, 60}, {755, 260, 190, 60}, title);
    Pair(r, "delete", {755, 320, 190, 60}, {755, 380, 190, 60}, "削除");
    Pair(r, "protect", {755, 440, 190, 60}, {755, 500, 190, 60}, "保護");
    for (int k = 0; k < 10; ++k)
    {
        // Pages 1 to 5 lie in the upper block, 6 to 10 in the one 100 pixels lower, and the
        // current-page look is 50 below the normal one. Page 8 thus has x 855, y 100 and its "_on"
        // look at y 150. The fifth column ends at 1005, the picture's width.
        const int x = 755 + 50 * (k % 5), y = k < 5 ? 0 : 100;
        r.push_back(Part("page_" + std::to_string(k + 1), {x, y, 50, 50}, Look::Button, std::to_string(k + 1),
                         Shape::Circle));
        r.push_back(Part("page_" + std::to_string(k + 1) + "_on", {x, y + 50, 50, 50}, Look::Checked,
                         std::to_string(k + 1), Shape::Circle));
    }
    r.push_back(Paint("protect_frame", {545, 540, 105, 85}, ProtectFrame));
    r.push_back(Paint("selected_frame", {650, 540, 105, 85}, CheckedFrame));
    return s;
}

// --- Roster -------------------------------------------------------------------------------------------

void RosterSheet(Image& image, const Rect& r)
{
    GradientRounded(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, 10, CREAM, CREAM_DARK);
    StrokeRounded(image, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, 10, 3, NIGHT_LIGHT);
    DrawText(image, r.x + r.w / 2, r.y + 10, "出席簿　２年Ｂ組", Style(28, INK, CLEAR), Align::Centre);
    FillRect(image, {r.x + 30, r.y + 46, r.w - 60, 2}, ACCENT);
    // Ruled cells: entry corners at (72 + 162c, 61 + 90r) on the screen, the sheet at (30, 5).
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 4; ++col)
        {
            // Subtracting the sheet's screen position gives coordinates in the sheet: the last
            // cell, row 4 and column 3, starts at (528, 416). The 90-pixel square matches the size
            // of the face regions, and the rules round neighbouring cells overlap by a few pixels.
            const int x = 72 + 162 * col - 30, y = 61 + 90 * row - 5;
            StrokeRounded(image, {x - 5, y - 4, 168, 98}, 6, 1.5f, WithAlpha(INK, 110));
            FillRounded(image, {x, y, 90, 90}, 6, WithAlpha(INK, 40));
        }
}

PictureSpec RosterParts()
{
    PictureSpec s{"system\\Meibo\\Parts01.png", 940, 990, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(Paint("sheet", {0, 0, 756, 539}, RosterSheet, true));
    Pair(r, "close", {755, 0, 180, 70}, {755, 70, 180, 70}, "閉じる");
    // Drawn partly transparent, so what lies under the stamp shows through the rings and letters.
    r.push_back(Paint("stamp", {755, 140, 115, 110},
                      [](Image& image, const Rect& q)
                      {
                          const float cx = q.x + q.w / 2.0f, cy = q.y + q.h / 2.0f;
                          StrokeCircle(image, cx, cy, 50, 5, {206, 40, 40, 225});
                          StrokeCircle(image, cx, cy, 41, 2, {206, 40, 40, 225});
                          DrawTextIn(image, {q.x + 20, q.y + 25, q.w - 40, q.h - 50}, "出席",
                                     Style(34, {206, 40, 40, 230}, CLEAR));
                      }));
    r.push_back(Paint("blank_face", {720, 540, 90, 90},
                      [](Image& image, const Rect& q)
                      {
                          FillRounded(image, {q.x + 2, q.y + 2, q.w - 4, q.h - 4}, 8, GREY_LIGHT);
                          FillCircle(image, q.x + 45.0f, q.y + 40.0f, 20, GREY);
                          FillRounded(image, {q.x + 17, q.y + 62, 56, 40}, 20, GREY);
                          SetRect(image, {q.x, q.Bottom() - 2, q.w, 2}, CLEAR);
                          DrawTextIn(image, {q.x + 30, q.y + 22, 30, 36}, "?", Style(26, WHITE, CLEAR));
                      }));
    const auto& pupils = Pupils();
    // Faces and plates are two grids of four columns side by side: plates from x 0 with rows of
    // 80, faces from x 360 with rows of 90. For pupil 19 the plate lies at (270, 860) and the face
    // at (630, 900), which ends at the picture's height of 990.
    for (int i = 0; i < 20; ++i)
    {
        r.push_back(
            Paint(Fmt("face_%02d", i), {360 + 90 * (i % 4), 540 + 90 * (i / 4), 90, 90},
                  [i](Image& image, const Rect& q)
                  {
                      FillRounded(image, {q.x + 2, q.y + 2, q.w - 4, q.h - 4}, 8, {206, 226, 246, 255});
                      DrawFace(image, {q.x + 3, q.y + 3, q.w - 6, q.h - 6}, i);
                  }));
        // The copy goes into the painter, which writes family and given name on two lines. The
        // table must hold at least 20 pupils, as the index is not checked.
        const Pupil p = pupils[static_cast<std::size_t>(i)];
        r.push_back(
            Paint(Fmt("plate_%02d", i), {90 * (i % 4), 540 + 80 * (i / 4), 90, 80},
                  [p](Image& image, const Rect& q)
                  {
                      FillRounded(image, {q.x + 3, q.y + 4, q.w - 6, q.h - 8}, 6, WHITE);
                      StrokeRounded(image, {q.x + 3, q.y + 4, q.w - 6, q.h - 8}, 6, 1.5f, NIGHT_LIGHT);
                      DrawTextIn(image, {q.x + 6, q.y + 8, q.w - 12, 30}, p.family, Style(20, INK, CLEAR));
                      DrawTextIn(image, {q.x + 6, q.y + 40, q.w - 12, 30}, p.given, Style(20, INK, CLEAR));
                  }));
    }
    return s;
}

// --- Recollection -------------------------------------------------------------------------------------

struct Entry
{
    Rect rect;
    // anchorY is the line a figure stands on, counted from the entry's top. The caption is a
    // number within the entry's tab; CaptionPupil turns it into a pupil.
    int anchorX, anchorY, caption;
};

// One run of 21 entries for three tabs: 0 to 8, 9 to 17 and 18 to 20. Positions begin again at (0,
// 0) for each tab, because each has a picture of its own.
const Entry ENTRIES[21] = {
    {{0, 0, 210, 430}, 0, 420, 0},      {{210, 0, 190, 430}, 10, 420, 0},
    {{400, 0, 200, 430}, 10, 420, 1},   {{600, 0, 195, 430}, 10, 420, 1},
    {{790, 0, 220, 430}, 10, 420, 2},   {{0, 440, 230, 450}, 0, 440, 2},
    {{230, 440, 200, 450}, 3, 440, 3},  {{440, 440, 290, 450}, 10, 440, 4},
    {{740, 440, 260, 450}, 10, 440, 5}, {{0, 0, 230, 420}, 0, 410, 0},
    {{230, 0, 170, 420}, -6, 410, 1},   {{400, 0, 200, 420}, 10, 410, 2},
    {{600, 0, 170, 420}, -11, 410, 3},  {{790, 0, 220, 420}, 10, 410, 4},
    {{0, 420, 240, 490}, 0, 480, 5},    {{250, 420, 170, 490}, -8, 480, 6},
    {{440, 420, 210, 490}, -3, 480, 7}, {{660, 420, 260, 490}, 10, 480, 8},
    {{0, 0, 210, 430}, 0, 420, 0},      {{230, 0, 220, 430}, 10, 420, 1},
    {{470, 0, 220, 430}, 10, 420, 1},
};

// The pupil a recollection caption of a tab names.
int CaptionPupil(int tab, int n)
{
    // The tabs take pupils in sequence: 0 to 5, 6 to 14, then 15 and 16. The offsets 6 and 15
    // follow from the caption counts of the tabs before, so a changed count shifts them.
    return tab == 0 ? n : tab == 1 ? 6 + n : 15 + n;
}

PictureSpec RecollectionCharacters(int tab)
{
    PictureSpec s{Fmt("system\\Kaisou\\Char%02d.png", tab + 1), 1010, 910, Format::PngRGBA, {}, {}};
    // The first two tabs hold nine entries each and the last one three, so its end is given
    // directly. For tab 1 this yields 9 to 17.
    const int first = tab * 9, last = tab == 2 ? 20 : first + 8;
    for (int e = first; e <= last; ++e)
    {
        const Entry entry = ENTRIES[e];
        // Entries with the same caption get the same figure, so two scenes of one pupil agree with
        // the name shown for them.
        const int seed = CaptionPupil(tab, entry.caption);
        // Entries 3 and 4 overlap by five columns, as the screen's table gives them.
        s.regions.push_back(Paint(
            Fmt("entry_%02d", e), entry.rect,
            [entry, seed, e](Image& image, const Rect& q)
            {
                // The figure takes 96 percent of the height above its base line. Entry 0 stands at
                // 420 and is about 403 pixels tall, which leaves a little room over the head.
                const float base = static_cast<float>(q.y + entry.anchorY);
                DrawFigure(image, q.x + q.w / 2.0f, base, (base - q.y) * 0.96f, seed + e * 0);
            },
            e == 3 || e == 4));
    }
    return s;
}

// The heading follows the rectangle but the panel has fixed coordinates, so the region has to stay
// at (0, 0). The panel's alpha of 170 lets more of the ground through than the usual 225.
void RecollectionBody(Image& image, const Rect& r)
{
    Heading(image, r.x + 20, r.y + 16, "回想モード");
    Panel(image, {194, 78, 520, 432}, 170);
    DrawText(image, 560, 62, "TAB", Style(16, CREAM_DARK), Align::Right);
}

PictureSpec RecollectionParts()
{
    PictureSpec s{"system\\Kaisou\\Parts01.png", 950, 1000, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(Paint("body", {0, 0, 750, 550}, RecollectionBody));
    Pair(r, "back", {760, 147, 190, 60}, {760, 212, 190, 60}, "戻る");
    for (int k = 0; k < 3; ++k)
    {
        r.push_back(Part("tab_" + std::to_string(k + 1), {780 + 45 * k, 40, 40, 40}, Look::Button,
                         std::to_string(k + 1), Shape::Circle));
        r.push_back(Part("tab_" + std::to_string(k + 1) + "_on", {780 + 45 * k, 90, 40, 40}, Look::Checked,
                         std::to_string(k + 1), Shape::Circle));
    }
    // The captions per tab. They must agree with the offsets in CaptionPupil and with the caption
    // numbers in the entry table, where tab 1 goes up to 8.
    const int captions[3] = {6, 9, 2};
    for (int tab = 0; tab < 3; ++tab)
        for (int n = 0; n < captions[tab]; ++n)
        {
            // Captions stand in one column per tab, 200 pixels apart, with rows of 50. The last of
            // tab 1 starts at (205, 955) and ends at the picture's height of 1000.
            const Pupil p = Pupils()[static_cast<std::size_t>(CaptionPupil(tab, n))];
            r.push_back(Paint(
                Fmt("caption_%d", tab) + Fmt("_%d", n), {tab * 200 + 5, 555 + 50 * n, 175, 45},
                [p](Image& image, const Rect& q)
                {
                    GradientRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 12, ACCENT_LIGHT, ACCENT);
                    StrokeRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 12, 2, WHITE);
                    DrawTextIn(image, q, p.family + " " + p.given, Style(22, WHITE, {120, 54, 10, 255}));
                }));
        }
    // Uses the free space under tab 2's two captions, which end at y 650.
    r.push_back(
        Paint("caption_none", {405, 655, 175, 45},
              [](Image& image, const Rect& q)
              {
                  GradientRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 12, NIGHT_LIGHT, NIGHT);
                  StrokeRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 12, 2, CREAM);
                  DrawTextIn(image, q, "シーンを選択", Style(20));
              }));
    // It measures 170 x 135, 20 wider and 22 higher than a thumbnail of 150 x 113, so its rim
    // shows round a thumbnail centred over it. On its own it reads as a locked entry.
    r.push_back(
        Paint("cell_frame", {610, 560, 170, 135},
              [](Image& image, const Rect& q)
              {
                  FillRounded(image, {q.x + 2, q.y + 2, q.w - 4, q.h - 4}, 8, WithAlpha(NIGHT_DEEP, 235));
                  StrokeRounded(image, {q.x + 2, q.y + 2, q.w - 4, q.h - 4}, 8, 3, CREAM);
                  DrawTextIn(image, {q.x + 20, q.y + 30, q.w - 40, q.h - 60}, "LOCKED",
                             Style(18, GREY_LIGHT, CLEAR));
              }));
    return s;
}

// A small scene picture of a recollection entry.
void ScenePicture(Image& image, const Rect& q, int e)
{
    const Colour skies[4][2] = {{{250, 180, 120, 255}, {120, 90, 160, 255}},
                                {{120, 170, 230, 255}, {230, 240, 250, 255}},
                                {{30, 40, 90, 255}, {90, 80, 150, 255}},
                                {{250, 210, 150, 255}, {240, 140, 110, 255}}};
    GradientRect(image, q, skies[e % 4][0], skies[e % 4][1]);
    FillRect(image, {q.x, q.y + q.h * 3 / 4, q.w, q.h / 4}, {70, 90, 70, 255});
    // The two figures are never the same: e and 7e + 3 differ by 6e + 3, which is odd and so not a
    // multiple of 20. Entry 0 shows figures 0 and 3. Both stand below the picture's lower edge, so
    // they appear cut off there.
    DrawFigure(image, q.x + q.w * 0.35f, static_cast<float>(q.Bottom() + 20), q.h * 0.95f, e % 20);
    DrawFigure(image, q.x + q.w * 0.72f, static_cast<float>(q.Bottom() + 24), q.h * 0.9f, (e * 7 + 3) % 20);
    // Counts from 1, while the region names count from 0: entry_00 is marked #01.
    DrawText(image, q.x + 6, q.y + 4, Fmt("#%02d", e + 1), Style(16));
}

PictureSpec RecollectionThumbnails()
{
    PictureSpec s{"system\\Kaisou\\Thumbnail.png", 512, 952, Format::PngRGBA, {}, {}};
    // Three to a row, in steps of 165 and 136 from (20, 20). Entry 20 lands at (350, 836) and ends
    // at (500, 949), just inside the picture of 512 x 952.
    for (int e = 0; e < 21; ++e)
        s.regions.push_back(Paint(Fmt("entry_%02d", e), {(e % 3) * 165 + 20, (e / 3) * 136 + 20, 150, 113},
                                  [e](Image& image, const Rect& q) { ScenePicture(image, q, e); }));
    return s;
}

void GroundWithTitle(Image& image, int seed, const std::string& title)
{
    NightGround(image, seed);
    FillRect(image, {0, image.height - 120, image.width, 120}, WithAlpha(NIGHT_DEEP, 120));
    // An empty title leaves the heading out. The recollection and music screens need that, since
    // their body regions already carry a heading.
    if (!title.empty())
        Heading(image, 44, 26, title, 32);
}

// --- CG gallery ---------------------------------------------------------------------------------------

PictureSpec GalleryParts()
{
    PictureSpec s{"system\\cg\\Parts01.png", 470, 270, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // At 120 x 87 the frame is 20 wider and 12 higher than a reduced picture of 100 x 75, so its
    // rim stays visible round one.
    r.push_back(Paint(
        "cell_frame", {0, 0, 120, 87},
        [](Image& image, const Rect& q)
        {
            FillRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 6, WithAlpha(NIGHT_DEEP, 240));
            StrokeRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 6, 3, CREAM);
            DrawTextIn(image, {q.x + 20, q.y + 25, q.w - 40, q.h - 50}, "？", Style(24, GREY_LIGHT, CLEAR));
        }));
    Pair(r, "back", {120, 0, 164, 50}, {300, 0, 164, 50}, "戻る");
    // Ten pages in steps of 42 fill the width up to x 420, with the current-page look one row of
    // 42 below the normal one.
    for (int k = 0; k < 10; ++k)
    {
        r.push_back(Part("page_" + std::to_string(k + 1), {42 * k, 90, 42, 42}, Look::Button,
                         std::to_string(k + 1), Shape::Circle));
        r.push_back(Part("page_" + std::to_string(k + 1) + "_on", {42 * k, 132, 42, 42}, Look::Checked,
                         std::to_string(k + 1), Shape::Circle));
    }
    r.push_back(Paint("button_bar", {0, 174, 180, 40},
                      [](Image& image, const Rect& q)
                      {
                          GradientRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 14,
                                          WithAlpha(NIGHT_LIGHT, 220), WithAlpha(NIGHT_DEEP, 220));
                          StrokeRounded(image, {q.x + 1, q.y + 1, q.w - 2, q.h - 2}, 14, 1.5f, CREAM);
                      }));
    // Each of the three small buttons is 45 wide, 135 together, and so fits on the 180-pixel bar
    // above them.
    Pair(r, "previous", {0, 214, 45, 25}, {0, 239, 45, 25}, "", Shape::Rounded, Icon::Left);
    Pair(r, "close", {45, 214, 45, 25}, {45, 239, 45, 25}, "×");
    Pair(r, "next", {90, 214, 45, 25}, {90, 239, 45, 25}, "", Shape::Rounded, Icon::Right);
    return s;
}

PictureSpec GallerySheet(int page)
{
    PictureSpec s{Fmt("system\\cg\\thumb%02d.png", page + 1), 400, 450, Format::PngRGBA, {}, {}};
    // Cell c of the sheet: (100 x (c div 6), 75 x (c mod 6), 100, 75).
    const auto cell = [](int c) { return Rect{100 * (c / 6), 75 * (c % 6), 100, 75}; };
    // Returns a painter that composes the CG when it runs, so building the table draws nothing
    // here. A picture of 800 x 600 shrinks to 100 x 75, exactly an eighth; the wide one is cut to
    // its left 800 pixels first, or it would come out squeezed.
    const auto reduction = [](int cg)
    {
        return [cg](Image& image, const Rect& q)
        {
            const Image full = ComposedCG(cg);
            // The full view's wide picture shows its left screen's worth.
            const Image view = full.width > 800 ? Crop(full, {0, 0, full.width / 2, full.height}) : full;
            Blit(image, Scale(view, q.w, q.h), q.x, q.y);
        };
    };
    // A sheet has four columns of six cells, so it takes 24 pictures and CG number = 24 x page +
    // cell. CG 24 is therefore cell 0 of page 1. Pages from 2 on get no region and stay empty
    // pictures.
    if (page == 0)
        for (int c = 0; c < 3; ++c)
            s.regions.push_back(Paint(Fmt("cg_%02d", c), cell(c), reduction(c)));
    if (page == 1)
        s.regions.push_back(Paint("cg_24", cell(0), reduction(24)));
    return s;
}

// --- Music room ---------------------------------------------------------------------------------------

void MusicBody(Image& image, const Rect& r)
{
    // The panels below are given as screen positions less 1 for the body's offset, so the first
    // column, centred at 241, starts at x 90. They ignore the rectangle's corner, so the region
    // must stay at (0, 0).
    Heading(image, r.x + 30, r.y + 16, "音楽鑑賞");
    // The entries of the two columns (centres x 241 and 569, rows from y 100), the body drawn at (1, 0).
    Panel(image, {241 - 150 - 1, 84, 300, 358}, 200);
    Panel(image, {569 - 150 - 1, 84, 300, 358}, 200);
    Panel(image, {600 - 1, 40, 136, 50}, 200);
    Panel(image, {266 - 1, 452, 270, 52}, 200);
}

PictureSpec MusicParts()
{
    PictureSpec s{"system\\bgm\\Parts01.png", 800, 720, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(Paint("body", {0, 0, 800, 560}, MusicBody));
    Pair(r, "back", {590, 565, 190, 60}, {590, 630, 190, 60}, "戻る");
    // The two page buttons' rectangles overlap by five columns: each round face keeps clear of the other.
    const auto round = [](Look look, Icon icon, int dx)
    {
        // Draws a face of 35 x 36 inside the 40-pixel region. The left button uses x 130 to 165
        // and the right one, moved by 5, x 170 to 205. The shared columns 165 to 170 stay empty,
        // so neither button shows a sliver of the other.
        return [look, icon, dx](Image& image, const Rect& q)
        {
            // The inner region needs no name: it is drawn at once and never enters a table.
            Region face = Part("", {q.x + dx, q.y + 2, 35, 36}, look, "", Shape::Circle, icon);
            DrawLook(image, face);
        };
    };
    r.push_back(Paint("page_previous", {130, 580, 40, 40}, round(Look::Button, Icon::Left, 0), true));
    r.push_back(Paint("page_previous_hi", {130, 620, 40, 40}, round(Look::Highlight, Icon::Left, 0), true));
    r.push_back(Paint("page_next", {165, 580, 40, 40}, round(Look::Button, Icon::Right, 5), true));
    r.push_back(Paint("page_next_hi", {165, 620, 40, 40}, round(Look::Highlight, Icon::Right, 5), true));
    r.push_back(Part("page_number_1", {75, 585, 50, 30}, Look::Text, "1/2"));
    r.push_back(Part("page_number_2", {75, 625, 50, 30}, Look::Text, "2/2"));
    const struct
    {
        const char* name;
        int x;
        Icon icon;
        // Decides the third look: stop, play and pause can stay in force and get "_on", while the
        // two step buttons can be unavailable and get "_off".
        bool radio;
    } round39[5] = {{"previous_piece", 289, Icon::Previous, false},
                    {"stop", 335, Icon::Stop, true},
                    {"play", 381, Icon::Play, true},
                    {"pause", 427, Icon::Pause, true},
                    {"next_piece", 473, Icon::Next, false}};
    // Three rows of looks, at y 581, 631 and 681. The last ends at 720, the picture's height.
    for (const auto& b : round39)
    {
        r.push_back(Part(b.name, {b.x, 581, 39, 39}, Look::Button, "", Shape::Circle, b.icon));
        r.push_back(Part(std::string(b.name) + "_hi", {b.x, 631, 39, 39}, Look::Highlight, "", Shape::Circle,
                         b.icon));
        r.push_back(Part(std::string(b.name) + (b.radio ? "_on" : "_off"), {b.x, 681, 39, 39},
                         b.radio ? Look::Checked : Look::Disabled, "", Shape::Circle, b.icon));
    }
    return s;
}

PictureSpec MusicTitles()
{
    PictureSpec s{"system\\bgm\\Parts02.png", 1024, 740, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    r.push_back(Part("not_heard", {20, 10, 170, 22}, Look::Custom));
    // Completes the region pushed just before, which was made with the custom look but no painter.
    // Nothing may be pushed in between, as back() would then reach another region.
    r.back().paint = [](Image& image, const Rect& q)
    { DrawTextIn(image, q, "？？？？？？", Style(16, GREY_LIGHT, EDGE)); };
    r.push_back(Paint("focus_bar", {200, 10, 282, 21},
                      [](Image& image, const Rect& q)
                      {
                          GradientRounded(image, q, 8, WithAlpha(ACCENT_LIGHT, 120), WithAlpha(ACCENT, 120));
                          StrokeRounded(image, q, 8, 1.5f, WithAlpha(ACCENT_LIGHT, 230));
                      }));
    r.push_back(Paint("playing_icon", {512, 12, 16, 16},
                      [](Image& image, const Rect& q)
                      {
                          FillCircle(image, q.x + 5.0f, q.y + 12.0f, 3.5f, ACCENT);
                          FillRect(image, {q.x + 7, q.y + 2, 2, 10}, ACCENT);
                          FillPolygon(
                              image,
                              {{q.x + 8.0f, q.y + 2.0f}, {q.x + 14.0f, q.y + 5.0f}, {q.x + 8.0f, q.y + 7.0f}},
                              ACCENT);
                      }));
    const auto& tracks = Tracks();
    // A page takes 28 titles, so the 46 tracks fill the first and put 18 on the second. Both pages
    // share the same rows, the second in a wider column from x 480. Row 27 starts at y 715 and
    // ends at 735, inside the height of 740.
    for (std::size_t p = 0; p < tracks.size(); ++p)
    {
        const int i = static_cast<int>(p % 28);
        const bool page0 = p < 28;
        const Rect normal = page0 ? Rect{10, 40 + 25 * i, 190, 20} : Rect{480, 40 + 25 * i, 260, 20};
        // The printed number is the place in the list, not the track's own number: the track with
        // number 50 comes 23rd and is printed as 23.
        const std::string text = Fmt("%02d ", static_cast<int>(p) + 1) + tracks[p].title;
        const auto title = [text](Colour fill)
        {
            return [text, fill](Image& image, const Rect& q)
            {
                TextStyle style = Style(16, fill, EDGE);
                // Takes the size down from 16 until the text and its margin of 4 on each side fit.
                // It stops at 9 even if the text is still too wide, so a very long title would run
                // past its region.
                for (; style.size > 9 && TextWidth(text, style.size) + 8 > q.w; --style.size)
                {
                }
                DrawText(image, q.x + 4, q.y + (q.h - style.size) / 2, text, style);
            };
        };
        r.push_back(Paint(Fmt("title_%02d", static_cast<int>(p)), normal, title(WHITE)));
        // The playing look is 270 pixels to the right with the same size, so both looks shrink
        // their text alike and can replace each other. On the second page it ends at x 1010 of
        // 1024.
        r.push_back(Paint(Fmt("title_%02d_playing", static_cast<int>(p)),
                          {normal.x + 270, normal.y, normal.w, normal.h}, title(ACCENT_LIGHT)));
    }
    return s;
}

// --- Adventure: message window, back-log, card menu ---------------------------------------------------

// The eight window buttons: cell x and row, caption width, what the caption says and the cell's icon.
struct WINDOWBUTTON
{
    const char* name;
    // A button takes 24 pixels for its icon and then its caption's width, and the next one starts
    // where it ends: skip at 85 with a caption of 117 ends at 226, where auto begins. A wider
    // caption therefore means moving the buttons after it in the row.
    int x, row, captionWidth;
    const char* caption;
    Icon icon;
};

const WINDOWBUTTON WINDOW_BUTTONS[8] = {
    {"stop", 0, 0, 61, "停止", Icon::Stop},           {"skip", 85, 0, 117, "スキップ", Icon::Next},
    {"auto", 226, 0, 118, "オート", Icon::Play},      {"log", 368, 0, 102, "ログ", Icon::Up},
    {"quick_save", 0, 1, 128, "Qセーブ", Icon::Down}, {"quick_load", 152, 1, 128, "Qロード", Icon::Up},
    {"config", 304, 1, 57, "設定", Icon::Right},      {"hide", 385, 1, 66, "消去", Icon::Pause},
};

// A caption: a small dark tag with its text, below the pointer's line.
void Caption(Image& image, const Rect& r, const std::string& text)
{
    // The tag fills 26 pixels of a region 48 high; the rest stays clear.
    const Rect tag{r.x + 2, r.y + 2, r.w - 4, 26};
    FillRounded(image, tag, 8, WithAlpha(NIGHT_DEEP, 235));
    StrokeRounded(image, tag, 8, 1.5f, ACCENT_LIGHT);
    DrawTextIn(image, {tag.x + 2, tag.y + 1, tag.w - 4, tag.h - 2}, text, Style(16));
}

PictureSpec WindowParts()
{
    PictureSpec s{"system\\adv\\window01.png", 800, 470, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // Drawn at the window's opacity first, then the frame over it at full alpha.
    r.push_back(Paint("window_ground", {0, 149, 800, 149},
                      [](Image& image, const Rect& q)
                      { GradientRect(image, q, WithAlpha(NIGHT_LIGHT, 255), WithAlpha(NIGHT_DEEP, 255)); }));
    r.push_back(Paint(
        "window_frame", {0, 0, 800, 149},
        [](Image& image, const Rect& q)
        {
            StrokeRounded(image, {q.x + 6, q.y + 6, q.w - 12, q.h - 12}, 14, 3, CREAM);
            StrokeRounded(image, {q.x + 12, q.y + 12, q.w - 24, q.h - 24}, 10, 1.5f, WithAlpha(ACCENT, 200));
            FillRect(image, {q.x + 40, q.y + 6, 160, 3}, ACCENT);
        }));
    for (const WINDOWBUTTON& b : WINDOW_BUTTONS)
    {
        // The first row starts at 298, directly under the window ground. Rows are 48 high, the
        // normal icon over the highlighted one and the caption beside both, so the second row ends
        // at 394, where the choice band begins.
        const int y = 298 + 48 * b.row;
        r.push_back(Part(b.name, {b.x, y, 24, 24}, Look::Button, {}, Shape::Rounded, b.icon));
        r.push_back(Part(std::string(b.name) + "_hi", {b.x, y + 24, 24, 24}, Look::Highlight, {},
                         Shape::Rounded, b.icon));
        const std::string caption = b.caption;
        r.push_back(Paint(std::string(b.name) + "_caption", {b.x + 24, y, b.captionWidth, 48},
                          [caption](Image& image, const Rect& q) { Caption(image, q, caption); }));
    }
    r.push_back(Paint(
        "choice", {0, 394, 800, 70},
        [](Image& image, const Rect& q)
        {
            // The band keeps 40 pixels free at either end of the region and 6 above and below. The
            // two dots sit 24 pixels inside its ends, on the region's middle line.
            const Rect band{q.x + 40, q.y + 6, q.w - 80, q.h - 12};
            GradientRounded(image, band, 20, WithAlpha(NIGHT_LIGHT, 230), WithAlpha(NIGHT, 230));
            StrokeRounded(image, band, 20, 2.5f, CREAM);
            FillCircle(image, static_cast<float>(band.x + 24), static_cast<float>(q.y + 35), 6, ACCENT);
            FillCircle(image, static_cast<float>(band.Right() - 24), static_cast<float>(q.y + 35), 6, ACCENT);
        }));
    return s;
}

PictureSpec BackLogParts()
{
    PictureSpec s{"system\\adv\\backlog.png", 100, 600, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // The groove stops 24 pixels short of both ends, leaving room for the 25-pixel arrow buttons
    // there.
    r.push_back(Paint("track", {0, 0, 30, 600},
                      [](Image& image, const Rect& q)
                      {
                          FillRect(image, q, WithAlpha(NIGHT_DEEP, 200));
                          FillRounded(image, {q.x + 11, q.y + 24, 8, q.h - 48}, 4, WithAlpha(GREY, 255));
                      }));
    // Normal looks form the right column at x 65 and highlighted ones the middle column at x 30,
    // beside the track.
    r.push_back(Part("up", {65, 0, 35, 25}, Look::Button, {}, Shape::Rounded, Icon::Up));
    r.push_back(Part("up_hi", {30, 0, 35, 25}, Look::Highlight, {}, Shape::Rounded, Icon::Up));
    r.push_back(Part("down", {65, 25, 35, 25}, Look::Button, {}, Shape::Rounded, Icon::Down));
    r.push_back(Part("down_hi", {30, 25, 35, 25}, Look::Highlight, {}, Shape::Rounded, Icon::Down));
    r.push_back(Part("knob", {65, 50, 35, 25}, Look::Button));
    r.push_back(Part("knob_hi", {30, 50, 35, 25}, Look::Highlight));
    return s;
}

PictureSpec CardMenuParts()
{
    PictureSpec s{"system\\adv\\CardMenu.png", 223, 425, Format::PngRGBA, {}, {}};
    auto& r = s.regions;
    // A soft white glow, scaled up over the chosen card.
    r.push_back(Paint("flash", {0, 0, 200, 150},
                      [](Image& image, const Rect& q)
                      {
                          // Eight circles shrink from radius 70 to 14 while their alpha grows from
                          // 24 to 108. They lie over one another, so the light builds up towards
                          // the centre and fades at the rim.
                          for (int ring = 0; ring < 8; ++ring)
                          {
                              const float radius = 70.0f - 8.0f * static_cast<float>(ring);
                              FillCircle(image, static_cast<float>(q.x + q.w / 2),
                                         static_cast<float>(q.y + q.h / 2), radius,
                                         WithAlpha(WHITE, 24 + 12 * ring));
                          }
                      }));
    // The frame around the chosen card: a gold rim with a clear middle.
    r.push_back(Paint(
        "frame", {0, 150, 223, 275},
        [](Image& image, const Rect& q)
        {
            StrokeRounded(image, {q.x + 4, q.y + 4, q.w - 8, q.h - 8}, 16, 6, ACCENT_LIGHT);
            StrokeRounded(image, {q.x + 14, q.y + 14, q.w - 28, q.h - 28}, 10, 2, WithAlpha(WHITE, 220));
            // The studs sit 12 pixels in from the corners, so 211 and 263 come from the region's
            // 223 x 275. A resized frame needs new values here.
            for (const auto& [x, y] : {std::pair<int, int>{12, 12}, {211, 12}, {12, 263}, {211, 263}})
                FillCircle(image, static_cast<float>(q.x + x), static_cast<float>(q.y + y), 7, ACCENT);
        }));
    return s;
}

} // namespace

// Collects the pictures of the adventure part. The second window is painted by its ground alone
// and has no regions, so it cannot be looked up by part.
std::vector<PictureSpec> AdventurePictures()
{
    std::vector<PictureSpec> out;
    out.push_back(WindowParts());
    // The second window type names its picture but never draws it.
    out.push_back(PictureSpec{
        "system\\adv\\window02.png",
        800,
        149,
        Format::PngRGBA,
        [](Image& image) {
            GradientRect(image, {0, 0, 800, 149}, WithAlpha(CREAM, 230), WithAlpha(CREAM_DARK, 230));
        },
        {}});
    out.push_back(BackLogParts());
    out.push_back(CardMenuParts());
    return out;
}

// Lists the specs of the whole set. Building it paints little, as most painters wait in the specs;
// the event pictures are the exception and are drawn during the call to OtherPictures.
std::vector<PictureSpec> PictureTable()
{
    std::vector<PictureSpec> table;
    table.push_back(TitleParts());
    table.push_back(TitleCharacter());
    table.push_back(MenuParts());
    table.push_back(ConfigPage1());
    table.push_back(ConfigPage2());
    table.push_back(SystemPicture());
    table.push_back(SlotParts(true));
    table.push_back(SlotParts(false));
    table.push_back(RosterParts());
    table.push_back(RecollectionParts());
    table.push_back(RecollectionThumbnails());
    // Each tab has a picture of its own, as each page of the gallery does below.
    for (int tab = 0; tab < 3; ++tab)
        table.push_back(RecollectionCharacters(tab));
    table.push_back(PictureSpec{
        "system\\Kaisou\\BG.bmp", 800, 600, Format::Bmp24, [](Image& i) { GroundWithTitle(i, 11, ""); }, {}});
    table.push_back(GalleryParts());
    for (int page = 0; page < 10; ++page)
        table.push_back(GallerySheet(page));
    table.push_back(PictureSpec{"system\\cg\\bg.bmp",
                                800,
                                600,
                                Format::Bmp24,
                                [](Image& i)
                                {
                                    GroundWithTitle(i, 12, "CGモード");
                                    Label(i, 170, 90, "ページ", 16, Align::Right);
                                    Panel(i, {62, 112, 676, 392}, 150);
                                },
                                {}});
    table.push_back(MusicParts());
    table.push_back(MusicTitles());
    table.push_back(PictureSpec{
        "system\\bgm\\bg.bmp", 800, 600, Format::Bmp24, [](Image& i) { GroundWithTitle(i, 13, ""); }, {}});
    // The loops move the specs out of a temporary list, which lives until the loop ends, so
    // regions and painters are not copied.
    for (PictureSpec& adventure : AdventurePictures())
        table.push_back(std::move(adventure));
    for (PictureSpec& extra : OtherPictures())
        table.push_back(std::move(extra));
    for (PictureSpec& mini : MinigamePictures())
        table.push_back(std::move(mini));
    for (PictureSpec& kawara : KawarawariPictures())
        table.push_back(std::move(kawara));
    return table;
}

// The ground comes first, then the regions in table order, so a later region lies over an earlier
// one where they overlap. A spec without a ground starts from the empty image.
Image Paint(const PictureSpec& spec)
{
    Image image = MakeImage(spec.width, spec.height);
    if (spec.ground)
        spec.ground(image);
    for (const Region& region : spec.regions)
        DrawLook(image, region);
    return image;
}

// Makes a picture for checking a spec by eye: the painted picture with each region outlined and
// labelled. The picture passed in should be painted from the same spec, because the outlines use
// the spec's coordinates.
Image Sheet(const PictureSpec& spec, const Image& picture)
{
    Image sheet = MakeImage(picture.width, picture.height);
    for (int y = 0; y < sheet.height; y += 16)
        for (int x = 0; x < sheet.width; x += 16)
            FillRect(sheet, {x, y, 16, 16},
                     ((x / 16 + y / 16) % 2) ? Colour{150, 150, 150, 255} : Colour{110, 110, 110, 255});
    // Laid over the checkerboard, so that clear and half-clear parts can be told from painted
    // grey.
    Blit(sheet, picture, 0, 0);
    const Colour outline[6] = {{255, 60, 60, 255},  {60, 220, 60, 255},  {80, 140, 255, 255},
                               {255, 80, 255, 255}, {255, 170, 40, 255}, {40, 230, 230, 255}};
    int n = 0;
    for (const Region& region : spec.regions)
    {
        // Six colours in turn, so regions that follow one another in the table are told apart; the
        // seventh takes the first colour again.
        const Colour c = outline[n++ % 6];
        const Rect& q = region.rect;
        // The four lines lie inside the rectangle, on its outermost pixels, so touching regions
        // show two lines side by side and an overlap shows as crossing ones.
        FillRect(sheet, {q.x, q.y, q.w, 1}, c);
        FillRect(sheet, {q.x, q.Bottom() - 1, q.w, 1}, c);
        FillRect(sheet, {q.x, q.y, 1, q.h}, c);
        FillRect(sheet, {q.Right() - 1, q.y, 1, q.h}, c);
        TextStyle style = Style(11, c, {0, 0, 0, 255});
        style.edgeWidth = 1;
        // The label gives name, corner and size, for example "yes 249,0 74x32" in the system
        // picture.
        DrawText(sheet, q.x + 3, q.y + 2,
                 region.name + Fmt(" %d", q.x) + Fmt(",%d", q.y) + Fmt(" %dx", q.w) + Fmt("%d", q.h), style);
    }
    return sheet;
}

} // namespace content
