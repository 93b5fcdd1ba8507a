// The people manager and its persons on the started game (headless): person IDs and their
// reuse, bad IDs of every kind, the map effect list, the layers, the person record's actions,
// pose effects, show parts, shadow, root bone and main light, and where a drawn person stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ks_extension_handles.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/game3d_config.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_people_manager.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr char kFigure[] = "Char\\Figure.BWC";
// The low four bits of each channel are zero, so the 0xF0F0F0 mask in FigureBox leaves this colour
// unchanged.
constexpr DWORD kBackground = 0x204060;

// One game for the suite: each test's persons and effect persons are deleted at its end, which
// leaves the game's manager with empty tables as a fresh start has them.
class PeopleTest : public GameFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteGame(); }
  static void TearDownTestSuite() { EndSuiteGame(); }
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a game or
    // manager that is not there.
    ASSERT_TRUE(SuiteGameRunning());
    ASSERT_NE(g_pKsPeopleManager, nullptr);
    m_pPeople = g_pKsPeopleManager;
    // Tests below expect exact IDs, such as the bare tag for the first person, and these hold only
    // when the tables start empty.
    ASSERT_EQ(m_pPeople->GetPersonTable().GetCount(), 0);
    ASSERT_EQ(m_pPeople->GetFxPersonTable().GetCount(), 0);
  }
  void TearDown() override {
    if (g_pKsPeopleManager != m_pPeople) return;  // the test ended the game
    // The count is read once, before the first deletion, because the table shrinks to nothing when
    // its last person goes. Slots the test has already emptied are harmless here: deleting an ID
    // without a person does nothing.
    for (int slot = m_pPeople->GetPersonTable().GetCount() - 1; slot >= 0; --slot)
      m_pPeople->DeletePerson(static_cast<int>(kPersonIdTag) + slot);
    for (int slot = m_pPeople->GetFxPersonTable().GetCount() - 1; slot >= 0; --slot)
      m_pPeople->DeleteFxPerson(static_cast<int>(kFxPersonIdTag) + slot);
  }

  static std::string SampleBytes(const char* relative) {
    // Binary mode keeps the bytes as they are, without line-end translation. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(SampleDataFolder() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  KsPerson* Person(int id) const { return m_pPeople->GetPerson(id); }

  CKsPeopleManager* m_pPeople = nullptr;
};

TEST_F(PeopleTest, TheGameDataEntriesLeadHereWhileTheManagerLives) {
  ASSERT_NE(g_GameDataHooks.pfnCreatePerson, nullptr);
  const int id = g_GameDataHooks.pfnCreatePerson(kFigure);
  // The top byte of an ID names its table and the low 24 bits are the slot, so masking with
  // 0xFF000000 leaves the tag alone.
  EXPECT_EQ(static_cast<DWORD>(id) & 0xFF000000u, kPersonIdTag);
  EXPECT_NE(Person(id), nullptr);
  g_GameDataHooks.pfnReleasePerson(id);
  EXPECT_EQ(Person(id), nullptr);
  EXPECT_EQ(g_GameDataHooks.pfnCreateFxPersonByID(1) & 0xFF000000, static_cast<int>(kFxPersonIdTag));
  EndGame();
  EXPECT_EQ(g_GameDataHooks.pfnCreatePerson, nullptr);
  EXPECT_EQ(g_GameDataHooks.pfnDrawPerson, nullptr);
}

TEST_F(PeopleTest, AnotherManagersEndLeavesTheEntriesWithTheGamesManager) {
  {
    // This second manager lives only inside the block, so its destructor has run before the
    // entries are checked. Both managers use the same world.
    CKsPeopleManager other(g_WorldID);
    other.Init();
  }
  ASSERT_NE(g_GameDataHooks.pfnCreatePerson, nullptr);
  ASSERT_NE(g_GameDataHooks.pfnDrawPerson, nullptr);
  // Entries that are not null could still lead elsewhere. Creating through the entry and finding
  // the person in m_pPeople shows which manager they reach.
  const int id = g_GameDataHooks.pfnCreatePerson(kFigure);
  EXPECT_NE(Person(id), nullptr) << "the entries still lead to the game's manager";
}

TEST_F(PeopleTest, IdsCarryTheirTableAndFreedSlotsAreReused) {
  const int a = m_pPeople->CreatePerson(kFigure);
  const int b = m_pPeople->CreatePerson(kFigure);
  ASSERT_EQ(a, static_cast<int>(kPersonIdTag));
  ASSERT_EQ(b, static_cast<int>(kPersonIdTag + 1));
  // Deleting a live person answers 0, while deleting a live effect person at the end of this test
  // answers 1, so the two results cannot be read alike.
  EXPECT_EQ(m_pPeople->DeletePerson(a), 0);
  // The freed slot 0 is taken before the table grows, so the new person gets the ID that a had. An
  // old ID kept by a caller would now mean the new person.
  EXPECT_EQ(m_pPeople->CreatePerson(kFigure), a);
  // Effect persons have a table of their own: the first one gets slot 0 although two persons
  // already exist.
  const int fx = m_pPeople->CreateFxPerson("Effect\\Torch.cfx");
  EXPECT_EQ(fx, static_cast<int>(kFxPersonIdTag));
  // A person that cannot load its character is no person.
  EXPECT_EQ(m_pPeople->CreatePerson("Char\\Nobody.BWC"), 0);
  // Still two: the failed creation above left no person behind in the table.
  EXPECT_EQ(m_pPeople->GetPersonTable().GetCount(), 2);
  // The last deletion frees the table.
  m_pPeople->DeletePerson(a);
  m_pPeople->DeletePerson(b);
  EXPECT_EQ(m_pPeople->GetPersonTable().GetCapacity(), 0);
  EXPECT_EQ(m_pPeople->DeleteFxPerson(fx), 1);
}

TEST_F(PeopleTest, BadIdsOfEveryKindDoNothing) {
  const int person = m_pPeople->CreatePerson(kFigure);
  const int fx = m_pPeople->CreateFxPerson("Effect\\Torch.cfx");
  ASSERT_NE(person, 0);
  // 77 is a marker. The loop writes 5 through each bad ID, so a write that reached this person
  // would show up in the check after the loops.
  m_pPeople->SetPersonValue(person, 77);
  // In order: an ID of the other table, an empty slot, no tag at all, all bits set, the right tag
  // with the highest slot that 24 bits can hold, and a bare small number.
  for (int bad : {fx, person + 1, 0, -1, static_cast<int>(kPersonIdTag + 0x00FFFFFF), 5}) {
    EXPECT_EQ(m_pPeople->GetPersonFrame(bad), 0.0f) << bad;
    EXPECT_EQ(m_pPeople->GetPersonValue(bad), 0u) << bad;
    EXPECT_EQ(m_pPeople->GetPersonDirection(bad), 0) << bad;
    m_pPeople->SetPersonValue(bad, 5);
    m_pPeople->DeletePerson(bad);
  }
  // The person's own ID is bad here because it carries the other table's tag, the mirror of the
  // first case above.
  for (int bad : {person, fx + 1, 0, -1}) {
    EXPECT_EQ(m_pPeople->PlayFxPerson(bad, 1.0f, 1), -1) << bad;
    m_pPeople->DeleteFxPerson(bad);
  }
  EXPECT_EQ(m_pPeople->GetPersonValue(person), 77u);
  EXPECT_NE(m_pPeople->GetFxPerson(fx), nullptr);
  // Without its person the avatar entry answers the slot, or the ID itself for another tag.
  EXPECT_EQ(m_pPeople->GetPersonAvatar(person + 3, 1), 3);
  EXPECT_EQ(m_pPeople->GetPersonAvatar(fx, 1), fx);
}

TEST_F(PeopleTest, MapEffectsAreNumberedFromOne) {
  // With one effect in the list, only number 1 is valid, and 0 and 2 are the misses on either
  // side. This creation refuses with -1, whereas CreatePerson answers 0.
  const int count = m_pPeople->GetMapFxList().nCount;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(m_pPeople->CreateMapFxPerson(0), -1);
  EXPECT_EQ(m_pPeople->CreateMapFxPerson(count + 1), -1);
  const int last = m_pPeople->CreateMapFxPerson(count);
  ASSERT_NE(m_pPeople->GetFxPerson(last), nullptr);
  ASSERT_NE(m_pPeople->GetFxPerson(last)->GetEffect(), nullptr);
  EXPECT_EQ(m_pPeople->GetFxPerson(last)->GetEffect()->GetObjectCount(), 2);
  // The torch loops: past its 30 frames it starts again with the restart flag.
  int frame = 0;
  for (int i = 0; i < 45; ++i) frame = m_pPeople->PlayFxPerson(last, 1.0f, 1);
  // 45 steps of one frame run past the 30-frame end, so the frame must have come back into 0 to
  // 29.
  EXPECT_GE(frame, 0);
  EXPECT_LT(frame, 30);
}

TEST_F(PeopleTest, AnEffectPersonWithoutItsFileStillHasAnId) {
  // Unlike CreatePerson, which answers 0 when the character cannot be loaded, this gives a live
  // slot even though the file is missing. A valid ID therefore does not prove that there is an
  // effect to draw.
  const int fx = m_pPeople->CreateFxPerson("Effect\\Missing.cfx");
  ASSERT_NE(m_pPeople->GetFxPerson(fx), nullptr);
  m_pPeople->DrawFxPerson(fx, 100, 100, 0, 1.0f);  // draws nothing
}

TEST_F(PeopleTest, RenderLayerOutsideTheThreeRendersNothing) {
  std::vector<DWORD> pixels(64 * 64, 0xFF808080);
  for (int layer = 0; layer < 3; ++layer)
    m_pPeople->SetLayerImage(layer, pixels.data(), 0, 64, 64, 64, 64, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0, 0);
  const char* const names[3] = {"BottomLayer", "MiddleLayer", "TopLayer"};
  for (int layer = 0; layer < 3; ++layer) {
    ASSERT_NE(m_pPeople->GetLayerSprite(layer), 0u);
    EXPECT_STREQ(Field3DHandle<KsObjectHandle>(m_pPeople->GetLayerSprite(layer)).GetName(), names[layer]);
  }
  // The log is a local that the recorder writes to by pointer, so recording is switched off again
  // before the log is read and long before it goes out of scope.
  D3D9CallLog log;
  D3D9SetRecordingLog(&log);
  // 3 is the first number past the top layer. This comes before the valid call below, because that
  // call leaves its sprite visible and would spoil the check that all three are hidden.
  m_pPeople->RenderLayer(3);
  D3D9SetRecordingLog(nullptr);
  EXPECT_TRUE(log.Calls.empty());
  for (int layer = 0; layer < 3; ++layer)
    EXPECT_EQ(Field3DHandle<KsObjectHandle>(m_pPeople->GetLayerSprite(layer)).IsVisible(), 0);
  m_pPeople->RenderLayer(1);
  // Rendering a layer makes its own sprite visible and does not touch the bottom one.
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(m_pPeople->GetLayerSprite(1)).IsVisible(), 1);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(m_pPeople->GetLayerSprite(0)).IsVisible(), 0);
}

// ---- The person record ----

TEST_F(PeopleTest, APersonOfTheSampleFigure) {
  const int id = m_pPeople->CreatePerson(kFigure);
  KsPerson* p = Person(id);
  ASSERT_NE(p, nullptr);
  // -1 means that no action has been set yet; 0 cannot serve for this, as it is a valid action
  // number.
  EXPECT_EQ(p->GetCurrentAction(), -1);
  EXPECT_EQ(p->GetNextAction(), -1);
  // These checks mark the edges of the figure's actions: 5 exists, while 6 and -1 lie outside and
  // answer the null ID instead of reading past the array.
  EXPECT_NE(p->GetAction(5), 0u);
  EXPECT_EQ(p->GetAction(6), 0u);
  EXPECT_EQ(p->GetAction(-1), 0u);
  // "BIP01" is the root bone; the shadow is a part of kind 6 in the person's scene.
  EXPECT_STREQ(Field3DHandle<KsObjectHandle>(p->GetRootBone()).GetName(), "BIP01");
  ASSERT_NE(p->GetShadow(), 0u);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(p->GetShadow()).GetScene(), p->GetSceneID());
  const std::vector<KsPersonPart>& parts = p->GetParts();
  EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const KsPersonPart& q) { return q.nKind == 6; }), 1);
  EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const KsPersonPart& q) { return q.nKind == 3; }), 11 + 2);
  // The body skin's annotations: one pose effect for the attack, the weapon shown only in it.
  ASSERT_EQ(p->GetPoseFxCount(), 1);
  EXPECT_EQ(p->GetPoseFx(0).nAction, 3);
  EXPECT_STREQ(p->GetPoseFx(0).szFile, "Effect\\Torch.cfx");
  ASSERT_NE(p->GetPoseFx(0).pHolder, nullptr);
  EXPECT_EQ(p->GetPoseFx(0).pHolder->pEffect->GetObjectCount(), 2);
  ASSERT_EQ(p->GetShowParts().size(), 1u);
  EXPECT_EQ(p->GetShowParts()[0].Name, "Weapon");
  const KsID weapon = p->FindPartObject("Weapon");
  ASSERT_NE(weapon, 0u);
  EXPECT_EQ(p->FindPartObject("weapon"), 0u);  // skins match exactly
  EXPECT_NE(p->FindPartObject("bip01"), 0u);   // bones in any case
  // Action 3 is the one named by the pose effect above. The weapon and the effect switch within
  // the call itself: no frame is played before the checks.
  m_pPeople->SetPersonAction(id, 3, 0, 0);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(weapon).IsVisible(), 1);
  EXPECT_EQ(p->GetCurrentPoseFx(), p->GetPoseFx(0).pHolder);
  // Leaving action 3 must undo both at once, or the weapon and the torch would stay on during
  // another action.
  m_pPeople->SetPersonAction(id, 1, 0, 5);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(weapon).IsVisible(), 0);
  EXPECT_EQ(p->GetCurrentPoseFx(), nullptr);
}

TEST_F(PeopleTest, SetActionToTheCurrentOrPendingNumberChangesNothing) {
  const int id = m_pPeople->CreatePerson(kFigure);
  KsPerson* p = Person(id);
  ASSERT_NE(p, nullptr);
  // The third argument asks for chaining, but with no current action there is nothing to chain
  // from, so 2 becomes current at once.
  m_pPeople->SetPersonAction(id, 2, 1, 0);
  EXPECT_EQ(p->GetCurrentAction(), 2);
  EXPECT_EQ(p->GetNextAction(), 0);
  for (int i = 0; i < 3; ++i) m_pPeople->PlayPersonAction(id, 1.0f, 1);
  // Now action 2 is running, so 4 only becomes the next action. The transition blends from input
  // A, action 2, to input B, action 4.
  m_pPeople->SetPersonAction(id, 4, 1, 5);
  EXPECT_EQ(p->GetNextAction(), 4);
  const KsActionHandle transition = Field3DHandle<KsActionHandle>(p->GetTransitionAction());
  const KsID a = transition.GetInputA(), b = transition.GetInputB();
  EXPECT_EQ(a, p->GetAction(2));
  EXPECT_EQ(b, p->GetAction(4));
  // 2 is the current and 4 the pending action. Both calls pass 0 for chaining, so the chain flag
  // staying at 1 shows that the request was dropped whole and the blend in progress was not
  // restarted.
  for (int again : {2, 4}) {
    m_pPeople->SetPersonAction(id, again, 0, 9);
    EXPECT_EQ(p->GetCurrentAction(), 2);
    EXPECT_EQ(p->GetNextAction(), 4);
    EXPECT_EQ(p->GetChain(), 1);
    EXPECT_EQ(transition.GetInputA(), a);
    EXPECT_EQ(transition.GetInputB(), b);
  }
  // A pose the character does not have changes nothing either.
  m_pPeople->SetPersonAction(id, 17, 0, 0);
  EXPECT_EQ(p->GetNextAction(), 4);
  // Played to its end, the chained action becomes the current one.
  for (int i = 0; i < 200 && p->GetCurrentAction() != 4; ++i) m_pPeople->PlayPersonAction(id, 1.0f, 1);
  // The loop above gives up after 200 frames, so a chain that never finishes fails here and does
  // not hang the test.
  EXPECT_EQ(p->GetCurrentAction(), 4);
  EXPECT_EQ(p->GetChain(), 0);
  EXPECT_EQ(p->GetNextAction(), 0);
}

TEST_F(PeopleTest, NamesOfFiveCharactersGetNoShadow) {
  TempDir dir;
  // All six characters get the same bytes, so a difference in their shadows can come only from
  // their names.
  const std::string figure = SampleBytes("Char/Figure.BWC");
  dir.Write("Data/shadow/shadow/shadow.BW3", SampleBytes("Data/shadow/shadow/shadow.BW3"));
  for (const char* name : {"r0005", "r0215", "r0327", "r0302", "r0169", "r0303"})
    dir.Write(std::string("Char/") + name + "_x.BWC", figure);
  // The samples are read before the current folder changes. From here on, the relative character
  // paths lead into the temporary folder.
  ScopedCurrentDir cd(dir.path());
  for (const char* name : {"r0005", "r0215", "r0327", "r0302", "r0169", "r0303"}) {
    const int id = m_pPeople->CreatePerson((std::string("Char\\") + name + "_x.BWC").c_str());
    ASSERT_NE(Person(id), nullptr) << name;
    // r0303 is the control: it gets a shadow from the same files, which ties the missing shadows
    // of the other five to their names. The "_x" ending shows that the match is not on the whole
    // file name.
    EXPECT_EQ(Person(id)->GetShadow() != 0, std::string(name) == "r0303") << name;
    m_pPeople->ShowPersonShadow(id, 0);  // nothing to hide without one
  }
}

TEST_F(PeopleTest, WithoutBip01TheRootIsTheBaseObject) {
  const int id = m_pPeople->CreatePerson("Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\r0001_combat.BWC");
  KsPerson* p = Person(id);
  ASSERT_NE(p, nullptr);
  // GetRootBone falls back to the character's base object, so callers that place the person by its
  // root still have an object to work with.
  EXPECT_EQ(p->GetRootBone(), Field3DHandle<KsCharacterHandle>(p->GetCharacterID()).GetBaseObject());
  EXPECT_EQ(p->GetPoseFxCount(), 0);
}

TEST_F(PeopleTest, MainLightTakesOnlyTheGivenValues) {
  const int id = m_pPeople->CreatePerson(kFigure);
  KsPerson* p = Person(id);
  ASSERT_NE(p, nullptr);
  const KsLightExHandle light = Field3DHandle<KsLightExHandle>(p->GetMainLight());
  auto colour = [&] {
    std::vector<float> c(3);
    light.GetColor(&c[0], &c[1], &c[2]);
    return c;
  };
  // The default colour has 192 in each channel, about 0.753, which is close to the default
  // intensity of 0.75 but not equal to it.
  const float main = 192.0f / 255.0f;
  EXPECT_FLOAT_EQ(light.GetIntensity(), 0.75f);
  m_pPeople->SetPersonLight(id, -1, 255, -1, 128);  // red, green, blue, intensity
  EXPECT_FLOAT_EQ(light.GetIntensity(), 128.0f / 255.0f);
  EXPECT_EQ(colour(), (std::vector<float>{main, 1.0f, main}));
  // Red alone does not bring back the defaults; intensity, green and blue all negative do.
  p->SetLight(-1, 0, -1, -1);
  // KsPerson::SetLight takes intensity first, then red, green and blue, unlike SetPersonLight
  // above. The call gave red as 0, yet red goes back to 192/255: with the other three negative,
  // the given red is not used.
  EXPECT_FLOAT_EQ(light.GetIntensity(), 0.75f);
  EXPECT_EQ(colour(), (std::vector<float>{main, main, main}));
  // Green is given here besides nothing but red and blue values, so this call is no reset: 51/255
  // = 0.2 and 102/255 = 0.4 are taken, and the negative green stays at the default set just
  // before.
  p->SetLight(-1, 51, -1, 102);
  EXPECT_EQ(colour(), (std::vector<float>{0.2f, main, 0.4f}));
}

TEST(PoseFxValue, PairsFillUpToSixteenSlots) {
  std::string value;
  // Builds "0 fx0 1 fx1 ..." with 18 pairs, two more than the slots can take.
  for (int i = 0; i < 18; ++i) value += std::to_string(i) + " fx" + std::to_string(i) + " ";
  KsPoseFxSlot slots[kPoseFxSlots];
  int count = 0;
  EXPECT_EQ(ParsePoseFxValue(value.c_str(), slots, &count), 16);
  EXPECT_EQ(count, 16);
  EXPECT_EQ(slots[15].nAction, 15);
  // The parser adds ".cfx" to the name itself, so the values carry names without an extension.
  EXPECT_STREQ(slots[15].szFile, "fx15.cfx");
  // The count is both input and output: parsing goes on behind the slots already filled. It comes
  // in as 16 here, so nothing is added and the answer is 0. The next case sets it back to 0 first.
  EXPECT_EQ(ParsePoseFxValue("1 more", slots, &count), 0);
  // Tabs and quotes read as blanks; an unpaired last word is dropped; long names are cut.
  count = 0;
  const std::string longName(400, 'n');
  EXPECT_EQ(ParsePoseFxValue(("\t\"3\"\t\"Fx\\a\" 4 " + longName + " 9").c_str(), slots, &count), 2);
  EXPECT_STREQ(slots[0].szFile, "Fx\\a.cfx");
  // A cut name fills its slot except for the last byte, which is kept for the closing zero.
  EXPECT_EQ(std::string(slots[1].szFile).size(), static_cast<size_t>(kPoseFxNameSize - 1));
}

TEST(ShowPartValue, NameThenActions) {
  KsShowPartGroup group;
  // The first word is the name and the rest are action numbers. Blanks, tabs and quotes all only
  // separate words.
  ASSERT_TRUE(ParseShowPartValue("  Sword\t2 \"5\" 7 ", &group));
  EXPECT_EQ(group.Name, "Sword");
  EXPECT_EQ(group.Actions, (std::vector<int>{2, 5, 7}));
  // A value with no word in it has no name, and so is refused.
  EXPECT_FALSE(ParseShowPartValue(" \t ", &group));
}

// ---- Where a drawn person stands ----

class PersonDrawTest : public PeopleTest, public ::testing::WithParamInterface<int> {};

// Bounding box of the pixels that differ from the background within [x0, x1).
struct Box {
  // The limits start inverted, so the first figure pixel sets all four. If no pixel differs,
  // bottom stays -1, which is how the test recognises an empty picture.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
// Takes the height from the pixel count, so the rows must be exactly width pixels long and x1 must
// not exceed width. The mask drops alpha and the low four bits of each channel, so a channel
// raised by up to 15 above the background still counts as background.
Box FigureBox(const std::vector<DWORD>& pixels, UINT width, int x0, int x1) {
  Box b;
  const int height = static_cast<int>(pixels.size() / width);
  for (int y = 0; y < height; ++y)
    for (int x = x0; x < x1; ++x)
      if ((pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xF0F0F0) != (kBackground & 0xF0F0F0)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

TEST_P(PersonDrawTest, TheFigureStandsOnItsPointAndSizeTwoIsTwiceAsHigh) {
  // The render-target switch of the 3D options: a manager of its own for the case.
  g_Game3DConfig.RT = GetParam();
  CKsPeopleManager people(g_WorldID);
  people.Init();
  const int small = people.CreatePerson(kFigure), large = people.CreatePerson(kFigure);
  ASSERT_NE(small, 0);
  for (int id : {small, large}) {
    people.SetPersonAction(id, 1, 0, 0);
    // A visible shadow would count as figure pixels in FigureBox and move the bottom edge and the
    // middle.
    people.ShowPersonShadow(id, 0);
  }
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  IDirect3DSurface9* back = KSGetWorldBackBuffer(g_WorldID);
  ASSERT_EQ(device->ColorFill(back, nullptr, 0xFF000000 | kBackground), D3D_OK);
  people.DrawPerson(small, 200, 400, 1.0f);
  people.DrawPerson(large, 600, 400, 2.0f);
  UINT width = 0;
  const std::vector<DWORD> pixels = ReadScreen(GetParam() ? "person_rt1.png" : "person_rt0.png", &width);
  // The persons stand at x = 200 and x = 600, so splitting the picture at 400 gives each its own
  // box.
  const Box a = FigureBox(pixels, width, 0, 400), b = FigureBox(pixels, width, 400, static_cast<int>(width));
  ASSERT_GE(a.bottom, 0);
  ASSERT_GE(b.bottom, 0);
  // The drawing point is the middle of the feet: y is the lowest row of the figure and x its
  // horizontal centre, at either size.
  EXPECT_NEAR(a.bottom, 400, 1);
  EXPECT_NEAR(b.bottom, 400, 1);
  EXPECT_NEAR((a.left + a.right) / 2.0, 200, 1.5);
  EXPECT_NEAR((b.left + b.right) / 2.0, 600, 1.5);
  // Both edges belong to the figure, hence the + 1: rows 301 to 400 are 100 rows.
  const int ha = a.bottom - a.top + 1, hb = b.bottom - b.top + 1;
  // Edges fall on whole pixels, so the doubled height may be off slightly: for 100 rows, 198 to
  // 202 pass.
  EXPECT_NEAR(hb, 2 * ha, 2) << ha << " and " << hb;
  // The switch is global and outlives this test's manager, so 0 is put back for the tests that
  // follow.
  g_Game3DConfig.RT = 0;
}

// Runs the drawing test once for each value of the switch, with the same expected position and
// size for both.
INSTANTIATE_TEST_SUITE_P(RenderTargets, PersonDrawTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace wq7::test
