// Loads the sample data set's game data tables through the real owners, by the design table's
// keys of both editions, and checks that their content hangs together.
#ifdef WQ7_SAMPLEDATA_EXE

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "base/core/memory_tracker.h"
#include "base/text/text_msg.h"
#include "game/core/game_state.h"
#include "game/data/anim_script.h"
#include "game/data/drug_class.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/pet_class.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/shell/game_managers.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/source_data_file.h"
#include "tests/game/data/data_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

class SampleTablesTest : public GameDataTest {
 protected:
  SampleTablesTest() {
    // GoogleTest builds the fixture anew for each test, so each one loads from its own copy of the
    // data set in m_Dir.
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
  }
};

TEST_F(SampleTablesTest, EveryTableLoadsInBothEditionsAndItsIdsExist) {
  for (int edition : {0, 1}) {
    // Entries of the previous pass must not survive, so the design table is emptied first. Edition
    // 1 is not loaded on its own: the base table is loaded and then reloaded as edition 1.
    ClearDesignTable();
    if (edition == 0) LoadDesignTable();
    else {
      LoadDesignTable();
      ReloadDesignTable(1);
    }
    ItemClass items;
    // The global only points at this pass's local object, so it is cleared at the end of the pass
    // before the object goes away.
    g_pItemClass = &items;
    EXPECT_EQ(items.GetItemCount(), 520);
    EXPECT_NE(items.GetItemHelp(1), nullptr);
    for (int id = 1; id <= 59; ++id) EXPECT_NE(items.GetItemName(id)[0], '\0') << id;
    for (int id = 511; id <= 520; ++id) EXPECT_NE(items.GetItemName(id)[0], '\0') << id;
    std::set<int> kinds;
    for (int id = 1; id <= 59; ++id) kinds.insert(items.GetItemType(id));
    // Further item types are accepted here, whereas the trigger kinds below are compared as a
    // complete set, where an added kind fails as well as a missing one.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19}) EXPECT_TRUE(kinds.count(type)) << type;

    // Every goods entry names a real item; both shops exist.
    ShopDataStruct shop{};
    for (int s = 1; s <= 2; ++s) {
      const GoodsDataStruct* goods = items.GetShopData(s, &shop);
      ASSERT_NE(goods, nullptr);
      for (int g = 0; g < shop.nGoodsCount; ++g) EXPECT_TRUE(items.IsItemIdValid(goods[g].nItemId));
    }
    EXPECT_EQ(items.GetShopData(3, &shop), nullptr);

    EventClass event(kGameEventCapacity);
    event.InitEventProcessData();
    std::set<int> triggerKinds;
    for (int i = 0; i < event.GetTriggerCount(); ++i) triggerKinds.insert(event.GetTrigger(i)->nKind);
    EXPECT_EQ(triggerKinds, (std::set<int>{-4, -3, -2, -1, 1, 2, 3, 4, 21}));

    DrugClass drugs;
    const std::int32_t herbs[2] = {8, 7};
    int id = 0;
    ASSERT_NE(drugs.MatchRecipe(herbs, 2, &id), nullptr);
    EXPECT_EQ(drugs.GetRecipe(id)->nKey, 2);
    for (int r = 1; r <= drugs.GetRecipeCount(); ++r) EXPECT_TRUE(items.IsItemIdValid(drugs.GetRecipe(r)->nKey));

    PetClass pets;
    EXPECT_EQ(pets.GetPetCount(), 8);
    g_pItemClass = nullptr;
  }
}

TEST_F(SampleTablesTest, ANewGameGivesTheLeadRoleItsStartItemsAndMoney) {
  ClearDesignTable();
  LoadDesignTable();
  g_GameState.Edition = 0;
  ResetSourceLibrary();
  DefaultDataClass defaults;
  g_pDefaultData = &defaults;
  ItemClass items;
  g_pItemClass = &items;
  RemakeGlobal(g_pMartialArtTableClass);
  RemakeGlobal(g_pManDataClass);
  // Datum 394 holds the man id of the lead role; the same datum is expected later as the role
  // index and as the man id in the party.
  const RoleDefaultDataStruct* lead = g_pManDataClass->GetRoleDefaultData(defaults.GetDefaultData(394));
  ASSERT_NE(lead, nullptr);
  {
    // The inner block destroys the control before the tables behind it are dropped.
    RoleManGroupControlClass control;
    EXPECT_EQ(control.GetNowRoleIndex(), defaults.GetDefaultData(394));
    control.ProcessStartNewGameStory(0, nullptr);
    control.GetNowRoleManGroup()->ClearAllArrays();
    control.InitStartNewGame();
    RoleManGroupClass& party = *control.GetNowRoleManGroup();
    const RoleManClass* pLead = party.GetNowRoleMan();
    ASSERT_NE(pLead, nullptr);
    EXPECT_EQ(pLead->GetManID(), defaults.GetDefaultData(394));
    EXPECT_EQ(party.GetTeamManCount(), 1);
    EXPECT_EQ(party.GetPlayerMoney(), lead->nMoney);
    const ItemBagStruct& bag = *party.GetPlayerGroupItem();
    // The story's start items (datum 344 pairs), then the lead's own.
    for (int i = 0; i < defaults.GetDefaultData(344); ++i) {
      // Datum 344 is the number of pairs, with id and count side by side from 345 on: pair 0 is at
      // 345 and 346, pair 1 at 347 and 348.
      const int id = defaults.GetDefaultData(345 + 2 * i);
      int want = defaults.GetDefaultData(346 + 2 * i);
      // The lead may own more of the same item, and both amounts land in one count: 3 from the
      // story and 2 of the lead's would make 5, capped at kItemStackMaxCount.
      for (const ItemCountPairStruct& own : lead->Items) want += own.nItemId == id ? own.nCount : 0;
      EXPECT_EQ(ItemBagGetItemCount(&bag, id), std::min(want, kItemStackMaxCount)) << id;
    }
    // With datum 344 at 0 the loop above would check nothing; this still demands a filled bag.
    EXPECT_GT(bag.nCount, 0);
  }
  DropGlobal(g_pManDataClass);
  DropGlobal(g_pMartialArtTableClass);
  g_pItemClass = nullptr;
  g_pDefaultData = nullptr;
  ResetSourceLibrary();
}

TEST_F(SampleTablesTest, SkillAndCharacterTablesAndIconStripsLoadInBothEditions) {
  for (int edition : {0, 1}) {
    ClearDesignTable();
    LoadDesignTable();
    if (edition == 1) ReloadDesignTable(1);
    // The edition is set before the owners are made, because the icon strip differs by edition, as
    // the path check below shows.
    g_GameState.Edition = edition;
    ItemClass items;
    g_pItemClass = &items;
    EXPECT_EQ(items.GetItemImage()->GetIconCount(), 520);
    EXPECT_EQ(items.GetSmallItemImage()->GetIconCount(), 520);
    RemakeGlobal(g_pMartialArtTableClass);
    RemakeGlobal(g_pManDataClass);
    MartialArtTableClass& skills = *g_pMartialArtTableClass;
    EXPECT_EQ(skills.GetAbilityCount(), 21);  // with the nine abilities of the battle rules
    EXPECT_EQ(skills.GetMartialArtCount(), 31);  // with the drain, poison and theft arts, a charged art and five status-bound arts
    EXPECT_EQ(skills.GetMasterCount(), 3);
    // 52 is the 21 abilities plus the 31 martial arts, so these counts have to change together
    // when a skill is added to the sample.
    EXPECT_EQ(skills.GetIconImage()->GetIconCount(), 52);
    EXPECT_EQ(skills.GetSmallIconImage()->GetIconCount(), 52);
    EXPECT_STREQ(skills.GetIconImage()->GetDescription().szPath,
                 edition ? "ZV\\MergeImage\\MartialArtIcon.IMG" : "MergeImage\\MartialArtIcon.IMG");
    std::set<int> kinds;
    for (int id = 1; id <= 20; ++id) {
      EXPECT_NE(skills.GetMartialArtHelp(id), nullptr) << id;
      // The result is used without a null check, so arts 1 to 20 must each have all three levels.
      for (int level = 1; level <= 3; ++level) kinds.insert(skills.GetMartialArtData(id, level)->nKind);
    }
    for (int kind : {20, 63, 65, 68, 72}) EXPECT_TRUE(kinds.count(kind)) << kind;
    // The battle rules' arts: a drain (code 1, kind 9), a poison (code 2, status 9) and a
    // theft art that never misses; and their nine unnamed ability kinds.
    const MartialArtLevelStruct* drain = skills.GetMartialArtData(23, 1);
    const MartialArtLevelStruct* poison = skills.GetMartialArtData(24, 1);
    const MartialArtLevelStruct* theft = skills.GetMartialArtData(25, 1);
    ASSERT_TRUE(drain && poison && theft);
    // Kind and first parameter are folded into one number: 1 x 100 + 9 = 109 for the drain, 2 x
    // 100 + 9 = 209 for the poison.
    EXPECT_EQ(drain->nKind * 100 + drain->nKindParam[0], 109);
    EXPECT_EQ(poison->nKind * 100 + poison->nKindParam[0], 209);
    EXPECT_EQ(theft->nKind, 74);
    EXPECT_EQ(theft->nBattle9[4], -1);
    std::set<int> abilityKinds;
    for (int id = 13; id <= 21; ++id) abilityKinds.insert(skills.GetAbilityData(id, 1)->nEffectKind);
    // Nine ids and nine different kinds: the sets match only if no two of these abilities share a
    // kind.
    EXPECT_EQ(abilityKinds, (std::set<int>{78, 80, 102, 103, 113, 118, 120, 121, 122}));
    int rules = 0;
    const MartialArtLearnStruct* learn = skills.GetLearnRules(&rules);
    for (int r = 0; r < rules; ++r) EXPECT_NE(skills.GetMartialArtName(learn[r].nMartialArtId), nullptr);
    EXPECT_GE(skills.GetStatusCount(), 8);

    // Every skill the defaults and trees name exists; heroes start with items and skills.
    ManDataClass& men = *g_pManDataClass;
    // Skill ids share one range: 0 is an empty slot, 1 to 100 are abilities and higher ids are
    // martial arts shifted by 100, so 101 is art 1.
    auto skillExists = [&](int id) {
      return id == 0 || (id <= 100 ? skills.GetAbilityName(id) != nullptr : skills.GetMartialArtName(id - 100) != nullptr);
    };
    for (int man : {1, 2, 21, 22, 23}) {
      const RoleDefaultDataStruct* role = men.GetRoleDefaultData(man);
      ASSERT_NE(role, nullptr) << man;
      for (const SkillGrantStruct& skill : role->Skills) EXPECT_TRUE(skillExists(skill.nSkillId)) << man;
      // A man without a skill tree is accepted; where there is one, each of its nCount records
      // must name an existing skill.
      if (const SkillTreeIndexStruct* index = men.GetSkillTreeIndex(man)) {
        for (std::uint32_t n = 0; n < index->nCount; ++n) EXPECT_TRUE(skillExists(men.GetSkillTreeData(man)[n].nSkillId));
      }
      EXPECT_NE(men.GetUpLevelData(man, men.GetMaxLevel()), nullptr) << man;
    }
    auto role = std::make_unique<RoleDataStruct>();
    auto bag = std::make_unique<ItemBagStruct>();
    ManInfoStruct info{};
    info.ManID = 1;
    std::int32_t money = 0;
    // The setup writes through the pointers it is given. Role, money and bag start out empty, so
    // what the checks find was put there by this call.
    men.SetupRoleData(RoleSetupDataStruct{&info, role.get(), &money, bag.get()});
    EXPECT_GT(bag->nCount, 0);
    EXPECT_GT(money, 0);
    EXPECT_EQ(role->MartialArts[0].nLearned, 1);
    EXPECT_GT(role->nNextLevelExp, 0);
    for (int object : {30, 40, 45}) EXPECT_NE(men.GetObjectDefaultData(object), nullptr);
    EXPECT_GE(men.GetVariantManID(45), 33);
    EXPECT_NE(men.GetRoleFightDefaultData(2), nullptr);
    DropGlobal(g_pManDataClass);
    DropGlobal(g_pMartialArtTableClass);
    g_pItemClass = nullptr;
  }
  // g_GameState outlives the test, so later tests get edition 0 back.
  g_GameState.Edition = 0;
}

TEST_F(SampleTablesTest, TheStoryTextsAndTheScriptOfTheSampleVideoLoad) {
  LoadDesignTable();
  PlayAnimScript player;
  EXPECT_EQ(player.GetScriptCount(), 1);

  BYTE* image = nullptr;
  DWORD size = 0;
  {
    // Binary mode keeps the size found by seeking equal to the bytes read; text mode on Windows
    // would shrink line ends and fail the check.
    FILE* f = std::fopen("Data/MainText.msg", "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    size = static_cast<DWORD>(std::ftell(f));
    std::rewind(f);
    image = static_cast<BYTE*>(AllocateMemory(size, 1, __FILE__, __LINE__));
    ASSERT_EQ(std::fread(image, 1, size, f), size);
    std::fclose(f);
  }
  TextMsgClass text(image, size, nullptr);
  char line[MSG_FORMAT_BUFFER] = {};
  // A reward notice names the role and the amount; a stat line is made from message 40.
  for (int record : {37, 38, 40, 44}) {
    text.FormatItemMsg(line, record, "Ann", 40);
    // rfind with start 0 can only match at the beginning, so this tests that the line starts with
    // the name.
    EXPECT_EQ(std::string(line).rfind("Ann", 0), 0u) << record;
  }
  text.FormatItemMsg(line, 41, "Ann", "Art", 2);
  EXPECT_NE(std::string(line).find("Art"), std::string::npos);
  text.FormatMsg(line, 40, "Ann", 15);
  EXPECT_NE(std::string(line).find("15"), std::string::npos);
  for (int record = 816; record <= 821; ++record) {
    const TextMsgRecord* r = text.GetRecord(record);
    ASSERT_NE(r, nullptr);
    // Records 816 to 818 sit at height 30 and 819 to 821 at 550, while the flag with value 4 is
    // set in all six.
    EXPECT_EQ(r->nY, record == 816 || record == 817 || record == 818 ? 30 : 550) << record;
    EXPECT_NE(r->dwFlags & 4, 0u) << record;
  }
}

}  // namespace
}  // namespace wq7::test

#endif
