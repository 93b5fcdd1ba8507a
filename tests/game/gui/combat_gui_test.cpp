// The battle dialog toolkit without a device: the combat dialog's default look, its Add
// operations (placement, texts, unique ids, layers), the combat controls' colour blending and
// the CombatGUI_ helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gui/combat/combat_dialog.h"
#include "game/gui/combat/combat_gui_functions.h"
#include "game/gui/combat/combat_resources.h"
#include "platform/win32/win_message.h"
#include "tests/game/gui/gui_fixture.h"

namespace wq7::test {
namespace {

constexpr float kOneFrame = 1.0f / 30.0f;  // rate^(30 x dt) = rate
constexpr float kLong = 10.0f;             // long enough to reach any state colour

// A combat dialog on the fixture's manager (no device, no texture file).
class CombatDialogTest : public GUIDialogTest {
 protected:
  CombatDialogTest() {
    // The flag is global and outlives the dialog, so it is put back before the dialog is set up
    // and again when the test ends. Otherwise one test's list box could influence the next.
    g_bCombatListBoxPageSizeSet = false;
    m_Combat.Init(&m_Manager);
  }
  ~CombatDialogTest() override { g_bCombatListBoxPageSizeSet = false; }

  // The text is built from the id, so control 1 reads "s1"; the test of the ignored calls compares
  // against that.
  CCombatStatic* Static(int id, int x = 10, int y = 20, int width = 30, int height = 40) {
    m_Combat.AddCStatic(id, x, y, width, height, 0, 0, nullptr, "s%d", id);
    return m_Combat.GetStatic(id);
  }
  // A combat button starts disabled and hidden, hence the two calls before it can be drawn or
  // clicked. Its box is 40,50 to 100,70, which the press test aims at.
  CCombatButton* ShownButton(int id) {
    m_Combat.AddCButton(id, 40, 50, 60, 20, 80, 30, 0, 0, nullptr, "b");
    CombatGUI_EnableControl(&m_Combat, id, 1);
    CombatGUI_ShowControl(&m_Combat, id, 1);
    return m_Combat.GetButton(id);
  }
  // Reads the ids in index order, the order that sorting by layer changes.
  std::vector<int> Order() {
    std::vector<int> ids;
    for (int i = 0; i < m_Combat.GetControlCount(); ++i) ids.push_back(m_Combat.GetControlByIndex(i)->GetID());
    return ids;
  }

  // Declared in the derived fixture, so it is destroyed before the manager it was set up with.
  CCombatDialog m_Combat;
};

// ---- The combat look ----

TEST_F(CombatDialogTest, DefaultElementsGiveEachControlTypeItsCombatLook) {
  // Both colours are white and differ only in alpha, so blending from one to the other fades a
  // picture without tinting it.
  constexpr D3DCOLOR W = 0xFFFFFFFF, C = 0x00FFFFFF;
  struct Row {
    UINT type, element;
    RECT rc;
    D3DCOLOR texture[6];
    D3DCOLOR font[6];
    DWORD format;
  };
  // The inner arrays are indexed by control state, and empty braces mean an empty rectangle or six
  // zero colours. The four elements of type 0 are layers: element n is opaque in state n alone, so
  // changing the state swaps one picture for another.
  const Row rows[] = {
      {1, 0, {}, {W, 0xC8FFFFFF, C, C, C, 0}, {W, 0xC8C8C8C8, W, W, W, W}, DT_CENTER | DT_VCENTER},
      {0, 0, {}, {W, C, C, C, C, 0}, {W, W, W, W, W, W}, DT_CENTER | DT_VCENTER},
      {0, 1, {}, {C, W, C, C, C, 0}, {}, 0},
      {0, 2, {}, {C, C, W, C, C, 0}, {}, 0},
      {0, 3, {}, {C, C, C, W, C, 0}, {}, 0},
      {9, 0, {243, 144, 265, 155}, {W, 0xFFC8C8C8, W, W, W, 0}, {}, 0},
      {9, 1, {243, 124, 265, 144}, {W, 0xFFC8C8C8, W, W, W, 0}, {}, 0},
      {9, 2, {243, 155, 265, 176}, {W, 0xFFC8C8C8, W, W, W, 0}, {}, 0},
      {9, 3, {266, 123, 286, 167}, {W, W, W, W, W, 0}, {}, 0},
      {8, 0, {13, 124, 241, 265}, {W, W, W, W, W, 0}, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}, 0},
      {8, 1, {17, 269, 241, 287}, {W, W, W, W, W, 0}, {W, W, W, W, W, W}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.type << " element " << row.element);
    const CGUIElement* e = m_Combat.GetDefaultElement(row.type, row.element);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->iTexture, 0);
    EXPECT_EQ(e->iFont, 0);
    EXPECT_EQ(e->dwTextFormat, row.format);
    EXPECT_TRUE(EqualRect(&e->rcTexture, &row.rc));
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(e->TextureColor.States[s], row.texture[s]) << "texture state " << s;
      EXPECT_EQ(e->FontColor.States[s], row.font[s]) << "font state " << s;
    }
    // The blended colours begin with alpha 0, so a new control fades in from nothing and does not
    // appear at once.
    EXPECT_EQ(e->TextureColor.Current.a, 0.0f);
    EXPECT_EQ(e->FontColor.Current.a, 0.0f);
  }
  // Font 1 is the larger face the battle picks for its figures.
  ASSERT_NE(m_Combat.GetFont(1), nullptr);
  EXPECT_STREQ(m_Combat.GetFont(1)->strFace, "Arial");
  EXPECT_EQ(m_Combat.GetFont(1)->nHeight, 18);
  EXPECT_EQ(m_Combat.GetFont(1)->nWeight, 500);
  // The list box test depends on this height: its box is sized for a single row of 14 pixels.
  EXPECT_EQ(m_Combat.GetFont(0)->nHeight, 14);
}

// ---- Adding controls ----

TEST_F(CombatDialogTest, AddCStaticCentresOnThePointWithHalvesRoundedTowardsZero) {
  struct Case {
    int x, y, width, height, centred;
    RECT box;
  };
  // Only the halves are rounded, and the size is kept: for 5 x 7 at 100,50 the left edge is 100 -
  // 2 = 98 and the top 50 - 3 = 47, and the far corner follows by adding 5 and 7. The last case
  // shows that a control wider than its place may start at a negative position, 300 - 325 = -25.
  const Case cases[] = {
      {100, 50, 5, 7, 1, {98, 47, 103, 54}},
      {100, 50, 5, 7, 0, {100, 50, 105, 57}},
      {-3, -3, 5, 7, 1, {-5, -6, 0, 1}},
      {0, 0, 1, 1, 1, {0, 0, 1, 1}},
      {300, 510, 650, 35, 1, {-25, 493, 625, 528}},
  };
  int id = 1;
  for (const Case& c : cases) {
    m_Combat.AddCStatic(id, c.x, c.y, c.width, c.height, c.centred, 0, nullptr, nullptr);
    CCombatStatic* s = m_Combat.GetStatic(id++);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(EqualRect(&s->GetBoundingBox(), &c.box)) << c.x << "," << c.y << " centred " << c.centred;
  }
}

TEST_F(CombatDialogTest, AddCStaticFormatsItsTextBoundedAndCutToTheControl) {
  const std::string longText(300, 'a');
  struct Case {
    const char* format;
    std::vector<MsgArg> args;
    std::string text;
  };
  // The formatter takes the number of arguments along with them, so it can leave a directive that
  // has none as it stands. The last case cuts 300 letters to 259, which leaves room for the
  // terminator in 260 bytes.
  const Case cases[] = {
      {nullptr, {}, ""},
      {"%d/%d", {120, 300}, "120/300"},
      {"%s", {"\xA7\xF0\xC0\xBB"}, "\xA7\xF0\xC0\xBB"},  // "attack"
      {"100%%", {}, "100%"},
      {"%s%d", {}, "%s%d"},  // a directive without an argument stays as written
      {"%s", {longText.c_str()}, std::string(259, 'a')},
  };
  // Each case needs an id of its own, because adding a static under a used id is ignored and would
  // leave the earlier text.
  int id = 1;
  for (const Case& c : cases) {
    m_Combat.AddCStaticArgs(id, 0, 0, 10, 10, 0, 0, nullptr, c.format, c.args.data(), c.args.size());
    ASSERT_NE(m_Combat.GetStatic(id), nullptr);
    EXPECT_EQ(m_Combat.GetStatic(id++)->GetText(), c.text) << (c.format ? c.format : "(none)");
  }
}

TEST_F(CombatDialogTest, IdsAreUniquePerControlType) {
  m_Combat.AddCStatic(7, 0, 0, 10, 10, 0, 0, nullptr, "first");
  // The second add changes nothing: neither the text nor the position 5,5 reaches the control that
  // already has the id.
  m_Combat.AddCStatic(7, 5, 5, 10, 10, 0, 0, nullptr, "second");
  EXPECT_EQ(m_Combat.GetControlCount(), 1);
  EXPECT_STREQ(m_Combat.GetStatic(7)->GetText(), "first");
  EXPECT_EQ(m_Combat.GetStatic(7)->GetBoundingBox().left, 0);

  // The same number is free for another control type, so the dialog now holds two controls with id
  // 7.
  m_Combat.AddCButton(7, 0, 0, 10, 10, 10, 10, 0, 0, nullptr, "button");
  m_Combat.AddCButton(7, 0, 0, 10, 10, 10, 10, 0, 0, nullptr, "again");
  EXPECT_EQ(m_Combat.GetControlCount(), 2);
  ASSERT_NE(m_Combat.GetButton(7), nullptr);
  EXPECT_STREQ(m_Combat.GetButton(7)->GetText(), "button");
  // A static of the toolkit's own is no combat static, but its id is taken.
  ASSERT_EQ(m_Combat.AddStatic(8, 0, 0, 10, 10, 0, "plain"), S_OK);
  EXPECT_EQ(m_Combat.GetStatic(8), nullptr);
  m_Combat.AddCStatic(8, 0, 0, 10, 10, 0, 0, nullptr, "combat");
  // Still 3: the two controls with id 7 and the plain static. The combat static was not added,
  // although the getter for combat statics finds nothing under that id.
  EXPECT_EQ(m_Combat.GetControlCount(), 3);
}

TEST_F(CombatDialogTest, SortingByLayerDrawsLowLayersFirstAndKeepsTheOrderOfEqualOnes) {
  const int layers[] = {3, 1, 3, 1, 2};
  for (int i = 0; i < 5; ++i) m_Combat.AddCStatic(i + 1, 0, 0, 10, 10, 0, layers[i], nullptr, nullptr);
  m_Combat.SortControls();
  // Controls 2 and 4 are on layer 1, control 5 on layer 2, controls 1 and 3 on layer 3. Equal
  // layers keep the order in which they were added, so later additions still draw on top.
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 5, 1, 3}));
}

TEST_F(CombatDialogTest, AddCButtonStartsDisabledAndHiddenWithItsImageApartFromItsBox) {
  // The sizes are first the box, then the picture. Centred on 100,60 the 40 x 20 box starts at
  // 80,50 and the 64 x 32 picture at 68,44; without centring both start at the point itself.
  m_Combat.AddCButton(1, 100, 60, 40, 20, 64, 32, 1, 0, nullptr, "OK");
  m_Combat.AddCButton(2, 100, 60, 40, 20, 64, 32, 0, 0, nullptr, "OK");
  CCombatButton* centred = m_Combat.GetButton(1);
  CCombatButton* plain = m_Combat.GetButton(2);
  ASSERT_TRUE(centred && plain);
  EXPECT_FALSE(centred->GetEnabled());
  EXPECT_FALSE(centred->GetVisible());
  const RECT box = {80, 50, 120, 70}, image = {68, 44, 132, 76}, plainImage = {100, 60, 164, 92};
  EXPECT_TRUE(EqualRect(&centred->GetBoundingBox(), &box));
  EXPECT_TRUE(EqualRect(&centred->GetImageRect(), &image));
  EXPECT_TRUE(EqualRect(&plain->GetImageRect(), &plainImage));

  // Only the box is clickable, and only once the button is enabled and shown.
  EXPECT_FALSE(m_Combat.MsgProc(nullptr, WM_LBUTTONDOWN, 0, PointParam(100, 60)));
  // Only the first button is switched on. The second also covers the point 100,60 but is still
  // disabled and hidden, so the click can reach the first one.
  CombatGUI_EnableControl(&m_Combat, 1, 1);
  CombatGUI_ShowControl(&m_Combat, 1, 1);
  EXPECT_FALSE(m_Combat.MsgProc(nullptr, WM_LBUTTONDOWN, 0, PointParam(70, 45)));  // image only
  EXPECT_FALSE(centred->IsPressed());
  EXPECT_TRUE(m_Combat.MsgProc(nullptr, WM_LBUTTONDOWN, 0, PointParam(100, 60)));
  EXPECT_TRUE(centred->IsPressed());
}

TEST_F(CombatDialogTest, AddCListBoxPlacesACombatListBoxAndGivesItBack) {
  CCombatListBox* list = nullptr;
  ASSERT_EQ(m_Combat.AddCListBox(4, 200, 100, 101, 51, 1, 2, 3, &list), S_OK);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(m_Combat.GetListBox(4), list);
  // Odd sizes round like those of the statics: 200 - 50 = 150 and 100 - 25 = 75, and the full 101
  // and 51 are added for the far corner.
  const RECT box = {150, 75, 251, 126};
  EXPECT_TRUE(EqualRect(&list->GetBoundingBox(), &box));
  EXPECT_EQ(list->GetOrder(), 2);
  EXPECT_EQ(list->GetColumns(), 3);
  EXPECT_EQ(list->GetColumnGap(), -1);
  // Its scroll bar got the combat scroll bar look.
  EXPECT_EQ(list->GetScrollBar()->GetElement(3)->rcTexture.left, 266);
  // The out pointer is optional; the list box can still be reached through its id.
  EXPECT_EQ(m_Combat.AddCListBox(5, 0, 0, 10, 10, 0, 0, 1), S_OK);  // no out pointer
}

// ---- Combat statics ----

TEST_F(CombatDialogTest, ScaleFactorsAreClampedToZeroToTen) {
  struct Case {
    float x, y, wantX, wantY;
  };
  // Each axis is limited on its own, and the limits 0 and 10 themselves are allowed. The values
  // pass through unchanged, so an exact comparison works.
  const Case cases[] = {{1.5f, 0.5f, 1.5f, 0.5f}, {-1.0f, 11.0f, 0.0f, 10.0f}, {0.0f, 10.0f, 0.0f, 10.0f}};
  CCombatStatic* s = Static(1);
  for (const Case& c : cases) {
    s->SetScale(c.x, c.y);
    EXPECT_EQ(s->GetScaleX(), c.wantX);
    EXPECT_EQ(s->GetScaleY(), c.wantY);
  }
}

TEST_F(CombatDialogTest, AHiddenStaticFadesItsImageAtHalfAndItsTextAtSevenTenths) {
  CCombatStatic* s = Static(1);
  // By default a static's text is opaque in every state except the disabled one, so it would not
  // vanish with the image. After this call both the image and the text can fade to 0.
  CombatGUI_SetNormalOnly(&m_Combat, 1);
  CGUIElement* e = s->GetElement(0);
  s->Render(nullptr, kLong);
  EXPECT_FLOAT_EQ(e->TextureColor.Current.a, 1.0f);
  EXPECT_FLOAT_EQ(e->FontColor.Current.a, 1.0f);
  CombatGUI_ShowControl(&m_Combat, 1, 0);
  // At this time step the share of the old colour that remains equals the rate itself: the image
  // goes from 1 to 0.5 and the text from 1 to 0.7. Both are needed to see that the two rates
  // differ.
  s->Render(nullptr, kOneFrame);
  EXPECT_NEAR(e->TextureColor.Current.a, 0.5f, 1e-4);
  EXPECT_NEAR(e->FontColor.Current.a, 0.7f, 1e-4);
  // 10 seconds raise the rates to the power 300, which leaves nothing measurable. The static has
  // to go on rendering while hidden for this to happen.
  s->Render(nullptr, kLong);
  EXPECT_NEAR(e->TextureColor.Current.a, 0.0f, 1e-4);
  EXPECT_NEAR(e->FontColor.Current.a, 0.0f, 1e-4);
}

TEST_F(CombatDialogTest, ADisabledStaticBlendsTowardsItsDisabledColours) {
  CCombatStatic* s = Static(1);
  CombatGUI_EnableControl(&m_Combat, 1, 0);
  s->Render(nullptr, kLong);
  // The disabled colours hold 0xC8 = 200 in these channels, so the blend settles at 200/255, about
  // 0.784.
  EXPECT_NEAR(s->GetElement(0)->TextureColor.Current.a, 200.0f / 255.0f, 1e-4);
  EXPECT_NEAR(s->GetElement(0)->FontColor.Current.r, 200.0f / 255.0f, 1e-4);
}

TEST_F(CombatDialogTest, AStaticWithItsDrawnSwitchOffDoesNothingAtAll) {
  CCombatStatic* s = Static(1);
  // This is stronger than hiding: a hidden static still blends its colours, while here even the
  // long render leaves both alphas at their starting 0.
  s->SetDrawn(0);
  s->Render(nullptr, kLong);
  EXPECT_EQ(s->GetElement(0)->TextureColor.Current.a, 0.0f);
  EXPECT_EQ(s->GetElement(0)->FontColor.Current.a, 0.0f);
}

// ---- Combat buttons ----

TEST_F(CombatDialogTest, APressedButtonSwitchesLayersAtOnceAndFadesBackAtHalf) {
  CCombatButton* b = ShownButton(1);
  ASSERT_NE(b, nullptr);
  auto expectAlphas = [&](std::vector<float> want) {
    for (UINT i = 0; i < 4; ++i) EXPECT_NEAR(b->GetElement(i)->TextureColor.Current.a, want[i], 1e-4) << "layer " << i;
  };
  b->Render(nullptr, kLong);
  expectAlphas({1, 0, 0, 0});
  ASSERT_TRUE(m_Combat.MsgProc(nullptr, WM_LBUTTONDOWN, 0, PointParam(50, 55)));
  // A normal blend would hardly move in a millisecond, since 0.5^0.03 is about 0.98. The full
  // change to layer 3 therefore proves that a press skips the blend.
  b->Render(nullptr, 0.001f);
  expectAlphas({0, 0, 0, 1});
  // The release is far outside the box but the dialog still handles it, so a button does not stay
  // pressed when the cursor leaves it.
  ASSERT_TRUE(m_Combat.MsgProc(nullptr, WM_LBUTTONUP, 0, PointParam(500, 500)));
  b->Render(nullptr, kOneFrame);
  // Going back is gradual: in one frame layer 0 rises from 0 to 0.5 while layer 3 falls from 1 to
  // 0.5.
  expectAlphas({0.5f, 0, 0, 0.5f});
  // Hidden, it keeps rendering while every layer fades out.
  CombatGUI_ShowControl(&m_Combat, 1, 0);
  b->Render(nullptr, kOneFrame);
  // Both visible layers halve again, from 0.5 to 0.25, and none of them rises.
  expectAlphas({0.25f, 0, 0, 0.25f});
}

// ---- CombatGUI_ helpers ----

TEST_F(CombatDialogTest, HelpersIgnoreANullDialogAnUnknownIdAndMissingElements) {
  CCombatStatic* s = Static(1);
  // A copy, not a pointer, so that the element can be compared with its state before the calls.
  const CGUIElement before = *s->GetElement(0);
  const RECT rc = {1, 2, 3, 4};
  const RECT six[6] = {};
  // The first pass has no dialog but an id that exists, the second a real dialog but the unused id
  // 99. Each pass thus tests one missing thing.
  for (CGUIDialog* dialog : {static_cast<CGUIDialog*>(nullptr), static_cast<CGUIDialog*>(&m_Combat)}) {
    const int id = dialog ? 99 : 1;
    CombatGUI_SetTextColor(dialog, id, 0x12345678);
    CombatGUI_SetElementFormat(dialog, id, 0, 77);
    CombatGUI_SetElementTexture(dialog, id, 0, 3, &rc);
    CombatGUI_SetElementTextureRect(dialog, id, 0, 3, &rc);
    CombatGUI_EnableControl(dialog, id, 0);
    CombatGUI_SetElementStateColor(dialog, id, 0, 0, 0x12345678);
    CombatGUI_SetElementFont(dialog, id, 0, 4);
    CombatGUI_ShowControl(dialog, id, 0);
    CombatGUI_SetStaticText(dialog, id, "changed");
    CombatGUI_SetStaticShadow(dialog, id, 0);
    CombatGUI_SetButtonLayers(dialog, id);
    CombatGUI_SetNormalOnly(dialog, id);
    CombatGUI_SetListBoxTextures(dialog, id, 1, six);
    CombatGUI_ClearListBox(dialog, id);
    CombatGUI_AddListBoxItem(dialog, id, "x", nullptr, 1);
    CombatGUI_AddListBoxSecondItem(dialog, id, "x", 1);
  }
  // Elements past the static's one, a state past the six, and button layers on a one-element static.
  CombatGUI_SetElementFormat(&m_Combat, 1, 3, 77);
  // States run from 0 to 5, so 6 is the first index past the array.
  CombatGUI_SetElementStateColor(&m_Combat, 1, 0, 6, 0x12345678);
  CombatGUI_SetButtonLayers(&m_Combat, 1);
  EXPECT_EQ(s->GetElementCount(), 1);
  const CGUIElement& after = *s->GetElement(0);
  EXPECT_EQ(after.dwTextFormat, before.dwTextFormat);
  EXPECT_EQ(after.iTexture, before.iTexture);
  EXPECT_EQ(after.iFont, before.iFont);
  EXPECT_TRUE(EqualRect(&after.rcTexture, &before.rcTexture));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(after.TextureColor.States[i], before.TextureColor.States[i]);
    EXPECT_EQ(after.FontColor.States[i], before.FontColor.States[i]);
  }
  EXPECT_TRUE(s->GetEnabled());
  EXPECT_TRUE(s->GetVisible());
  // The text from the fixture's helper is still there, so none of the calls with "changed" reached
  // this static.
  EXPECT_STREQ(s->GetText(), "s1");
}

TEST_F(CombatDialogTest, HelpersChangeTheNamedPartOfTheControl) {
  CCombatStatic* s = Static(1);
  CGUIElement* e = s->GetElement(0);
  CombatGUI_SetTextColor(&m_Combat, 1, 0xFFFF0000);
  EXPECT_EQ(e->FontColor.States[0], 0xFFFF0000u);
  CombatGUI_SetElementFormat(&m_Combat, 1, 0, DT_WORDBREAK);
  EXPECT_EQ(e->dwTextFormat, static_cast<DWORD>(DT_WORDBREAK));
  CombatGUI_SetElementFont(&m_Combat, 1, 0, 1);
  EXPECT_EQ(e->iFont, 1);
  // The new text is taken as it is and not as a format, so a percent sign in it needs no doubling.
  CombatGUI_SetStaticText(&m_Combat, 1, "50%d");
  EXPECT_STREQ(s->GetText(), "50%d");

  // The texture call resets every texture colour; the rectangle call keeps them.
  const RECT face = {0, 0, 136, 54}, bar = {17, 269, 241, 287};
  // An unusual colour in one state serves as a marker: it survives the rectangle call and is gone
  // after the texture call.
  CombatGUI_SetElementStateColor(&m_Combat, 1, 0, 2, 0x11223344);
  CombatGUI_SetElementTextureRect(&m_Combat, 1, 0, 2, &face);
  EXPECT_EQ(e->iTexture, 2);
  EXPECT_TRUE(EqualRect(&e->rcTexture, &face));
  EXPECT_EQ(e->TextureColor.States[2], 0x11223344u);
  // The current colour is raised from its usual start so that the reset to 0 by the texture call
  // can be seen; after it the picture fades in anew.
  e->TextureColor.Current.a = 0.5f;
  CombatGUI_SetElementTexture(&m_Combat, 1, 0, 0, &bar);
  EXPECT_EQ(e->iTexture, 0);
  EXPECT_TRUE(EqualRect(&e->rcTexture, &bar));
  for (D3DCOLOR c : e->TextureColor.States) EXPECT_EQ(c, 0xFFFFFFFFu);
  EXPECT_EQ(e->TextureColor.Current.a, 0.0f);
  // A null rectangle is allowed and gives an empty one, not the rectangle from before.
  CombatGUI_SetElementTexture(&m_Combat, 1, 0, 0, nullptr);
  EXPECT_TRUE(IsRectEmpty(&e->rcTexture));
}

TEST_F(CombatDialogTest, ButtonLayersAreEachOpaqueInTheirOwnStateOnly) {
  ShownButton(1);
  CombatGUI_SetButtonLayers(&m_Combat, 1);
  CCombatButton* b = m_Combat.GetButton(1);
  for (UINT n = 0; n < 4; ++n)
    for (int s = 0; s < 5; ++s) {
      // In each of the states 0 to 4 at most one layer is visible. The text colours follow the
      // same pattern, so a caption is drawn with one layer and not four times over.
      const D3DCOLOR want = static_cast<UINT>(s) == n ? 0xFFFFFFFF : 0x00FFFFFF;
      EXPECT_EQ(b->GetElement(n)->TextureColor.States[s], want) << n << "/" << s;
      EXPECT_EQ(b->GetElement(n)->FontColor.States[s], want) << n << "/" << s;
    }
}

TEST_F(CombatDialogTest, ListBoxTexturesGoToTheBoxAndItsScrollBar) {
  CCombatListBox* list = nullptr;
  ASSERT_EQ(m_Combat.AddCListBox(3, 0, 0, 100, 100, 0, 0, 1, &list), S_OK);
  // All six rectangles differ, so a swap between two parts would show. The first two belong to the
  // list box, the other four to elements 0 to 3 of its scroll bar.
  const RECT rects[6] = {{1, 1, 2, 2}, {3, 3, 4, 4}, {5, 5, 6, 6}, {7, 7, 8, 8}, {9, 9, 10, 10}, {11, 11, 12, 12}};
  CombatGUI_SetListBoxTextures(&m_Combat, 3, 2, rects);
  CGUIControl* bar = list->GetScrollBar();
  CGUIElement* parts[6] = {list->GetElement(0), list->GetElement(1), bar->GetElement(0),
                           bar->GetElement(1),  bar->GetElement(2),  bar->GetElement(3)};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parts[i]->iTexture, 2);
    EXPECT_TRUE(EqualRect(&parts[i]->rcTexture, &rects[i]));
    for (int s = 0; s < 5; ++s) {
      const bool box = i < 2;
      // Reads as (box && s) ? transparent : opaque. The box's own elements are visible in state 0
      // alone, while the scroll bar stays opaque white in each state checked. The box's text is
      // black in state 0 and fully zero otherwise.
      EXPECT_EQ(parts[i]->TextureColor.States[s], box && s ? 0x00FFFFFFu : 0xFFFFFFFFu);
      EXPECT_EQ(parts[i]->FontColor.States[s], box ? (s ? 0u : 0xFF000000u) : 0xFFFFFFFFu);
    }
  }
}

TEST_F(CombatDialogTest, ListItemsCarryTheirBrightFlagAndOnlyTheFirstArrayScrolls) {
  // Its text area is one row of the 14-pixel font high: a page of one item.
  CCombatListBox* list = nullptr;
  ASSERT_EQ(m_Combat.AddCListBox(3, 0, 0, 100, 26, 0, 0, 1, &list), S_OK);
  int data = 0;
  CombatGUI_AddListBoxItem(&m_Combat, 3, "bright", &data, 1);
  CombatGUI_AddListBoxItem(&m_Combat, 3, "dim", nullptr, 0);
  list->AddItem("toolkit", nullptr);  // the toolkit's add makes bright items
  // The flag alternates from 0, so the second array starts with a dim item. Five entries against
  // three in the first make it visible which array sets the scroll range.
  for (int i = 0; i < 5; ++i) CombatGUI_AddListBoxSecondItem(&m_Combat, 3, "beside", i & 1);
  ASSERT_EQ(list->GetSize(), 3);
  EXPECT_EQ(list->GetItem(0)->pData, &data);
  EXPECT_TRUE(list->GetItem(0)->bEnabled);
  EXPECT_FALSE(list->GetItem(1)->bEnabled);
  EXPECT_TRUE(list->GetItem(2)->bEnabled);
  ASSERT_EQ(list->GetSecondItemCount(), 5);
  EXPECT_FALSE(list->GetSecondItem(0)->bEnabled);
  EXPECT_TRUE(list->GetSecondItem(1)->bEnabled);
  // The range covers the three first-column items: the last start is item 2.
  list->GetScrollBar()->Scroll(10);
  // Scrolling by 10 stops at the last start, 3 items - 1 per page = 2. If the second array
  // counted, it would be 5 - 1 = 4.
  EXPECT_EQ(list->GetScrollBar()->GetTrackPos(), 2);

  // One call empties both arrays and takes the scroll bar back to 0, so that it does not point
  // past the end of an empty list.
  CombatGUI_ClearListBox(&m_Combat, 3);
  EXPECT_EQ(list->GetSize(), 0);
  EXPECT_EQ(list->GetSecondItemCount(), 0);
  EXPECT_EQ(list->GetScrollBar()->GetTrackPos(), 0);
}

TEST(CombatMenuRcManagerTest, DeviceHooksDoNothingWithoutTheManagerAndHandleNoMessage) {
  // The hooks are only meaningful here while the global is null, so the test stops if another one
  // has left a manager in place.
  ASSERT_EQ(g_CombatMenuRcManage, nullptr);
  CombatMenuRcOnLostDevice();
  CombatMenuRcOnResetDevice();
  CombatMenuRcOnDestroyDevice();
  CCombatMenuRcManager manager;
  // A false result tells the caller that the message was not used up, so mouse, keyboard and size
  // messages can go on to others.
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN, WM_SIZE})
    EXPECT_FALSE(manager.MsgProc(nullptr, message, 0, 0));
}

}  // namespace
}  // namespace wq7::test
