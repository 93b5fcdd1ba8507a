// The item catalogue (ItemClass, one object g_pItemClass): the item table (ItemFileName), the
// item help texts (ItemHelpFileName), the shop table it owns (ItemBuyClass), the big and small
// item icon strips (ItemImageClass) and the item-gain and chest notices. Every subsystem looks
// items up here by 1-based id; an id outside the table yields 0, null or false. The notices draw through ItemNoticeView, set by the text
// and menu layers; without a view they only keep their paging state.
#pragma once

#include <cstdint>
#include <memory>

#include "base/text/message_format.h"
#include "game/data/item_image.h"
#include "game/data/save_section.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class ItemBuyClass;
struct ShopDataStruct;
struct GoodsDataStruct;

// An item record of the item table.
struct ItemDataStruct {
  char szName[16];            // Big5, NUL-terminated
  std::int32_t nType;         // 1..6 weapons, 7 armor, 8 boot, 9 wear, 10 head, 11 soul stone, 12..14, 19 battle items
  std::int32_t nModel;        // 16/20: weapon model code
  std::int32_t nWeaponWord;
  std::int32_t nWeaponKind;   // 0 reads as 6 in battle
  std::int32_t nEffectAmount; // percent
  std::int32_t nMaxHP;
  std::int32_t nMaxMP;
  std::int32_t nPower;        // or an effect parameter (kinds 1, 18, 61, 62, 65)
  std::int32_t nIForce;
  std::int32_t nStrong;
  std::int32_t nDefend;       // or an effect parameter (kind 5)
  std::int32_t nSpeed;        // or an effect parameter (kinds 5, 57)
  std::int32_t nCompareWord;
  std::int32_t nPrice;
  std::int32_t nMaterialCount;
  std::int32_t nUsableMask;   // bit r - 1: man id r may use it
  std::int32_t nEffectKind;
  std::int32_t nEffectValue;
  std::int32_t nUsePlace;     // 0 none, 1 battle, 2 outside, 3 both
  std::int32_t nEquipWords[5];
  std::int32_t nSocketStyle;
  std::int32_t nSoulStoneWord;
  std::int32_t nCellMask;
};
static_assert(sizeof(ItemDataStruct) == 124, "item record is 124 bytes");

// The chest's received goods as the notice pages through them: money, up to 12 item ids with
// their counts, and the page (0 money, 1..kinds items).
struct TreasureNoticeList {
  std::int32_t nMoney;
  std::int32_t nItemKinds;
  std::int32_t nItemId[12];
  std::int32_t nItemCount[12];
  std::int32_t nPage;
};

// The drawing of the item notices, implemented by the text and menu layers: messages of the
// main text table, general-menu panels and the big icon strip, on the 2D back surface.
class ItemNoticeView {
 public:
  virtual ~ItemNoticeView() = default;
  virtual bool HasBackSurface() = 0;
  // General-menu panel 76 centred on the screen.
  virtual void DrawNoticePanel() = 0;
  // Message n of the main text table at the notice panel's corner, with a text and a value.
  virtual void ShowNoticeMessage(int nMsg, const char* pszText, int nValue) = 0;
  // The item's big icon at the panel's corner plus general-menu panel 82's position.
  virtual void DrawNoticeIcon(int nItemId) = 0;
  // Message n at a screen position with a value and a text argument.
  virtual void ShowMessageAt(int nMsg, int x, int y, int nValue, const char* pszText) = 0;
  // The party's notices. General-menu panel n centred on the screen, or at its stored place;
  // its top-left corner.
  virtual POINT DrawMenuPanel(int /*nPanel*/, bool /*bCentred*/) { return POINT{0, 0}; }
  // Main text record n formatted (validating) with the arguments and drawn at the record's
  // place plus (x, y) on the back surface.
  virtual void ShowItemMsgBy(int /*x*/, int /*y*/, int /*nRecord*/, const MsgArg* /*pArgs*/, std::size_t /*nCount*/) {}
};

class ItemClass {
 public:
  // Loads the item table and the help file and creates the shop object and the two icon
  // strips (fatal reports on missing or malformed files name the file).
  ItemClass();
  ~ItemClass();
  ItemClass(const ItemClass&) = delete;
  ItemClass& operator=(const ItemClass&) = delete;

  int GetItemCount() const { return m_nItemCount; }
  bool IsItemIdValid(int id) const { return id >= 1 && id <= m_nItemCount; }
  const ItemDataStruct* GetItemData(int id) const { return IsItemIdValid(id) ? m_pItems + (id - 1) : nullptr; }
  const ItemDataStruct* GetItemTable(int* pnCount) const;
  // The name; with developer flag 0x800 "%3d.%s" in a buffer of the object.
  const char* GetItemName(int id);
  int GetItemType(int id) const;
  int GetItemWeaponKind(int id) const;
  int GetItemSocketStyle(int id) const;
  // The help text, or null for an id outside the help table or one whose text is empty.
  const char* GetItemHelp(int id) const;
  int GetItemHelpCount() const { return m_nHelpCount; }
  bool PowerFieldIsEffect(int id) const;
  bool SpeedFieldIsEffect(int id) const;
  bool DefendFieldIsEffect(int id) const;

  // Forwarding to the shop table; 0 or null without it.
  const GoodsDataStruct* GetShopData(int nShopId, ShopDataStruct* pShop) const;
  int SaveItemBuyData(SaveFileDataStruct* pSave);
  int LoadItemBuyData(SaveReadCursor* pCursor);
  ItemBuyClass* GetItemBuy() const { return m_pItemBuy.get(); }

  // Forwarding to the big icon strip, then to the small one (nothing or 0 without it).
  void InitItemImageSlot(int n);
  void FreeItemImage();
  void DrawItemImage(int x, int y, int nSlot, int id, CQKSurface* pTarget);
  void GetItemImageSize(int* pnWidth, int* pnHeight) const;
  BYTE* GetItemImageBits(int id, int nSlot);
  void InitSmallItemImageSlot(int n);
  void FreeSmallItemImage();
  void DrawSmallItemImage(int x, int y, int nSlot, int id, CQKSurface* pTarget);
  void GetSmallItemImageSize(int* pnWidth, int* pnHeight) const;
  BYTE* GetSmallItemImageBits(int id, int nSlot);
  // The lost-device restore of both strips (the shell's restore list calls it).
  void RestoreItemImages();
  ItemImageClass* GetItemImage() const { return m_pItemImage.get(); }
  ItemImageClass* GetSmallItemImage() const { return m_pSmallItemImage.get(); }

  // Item notices (drawn through the view; nothing without one).
  void DrawItemNoticePanel();
  void ShowItemGainNotice(int id, int nCount);
  // Pages through the list: mode 1 advances at most once per 800 ms; 0 once past the last item.
  int ShowTreasureNotice(TreasureNoticeList* pList, int nMode);
  void ShowSignedValue(int x, int y, int nValue, int bWithLabel);

  // The developer reload: the item table, the help texts and the shop table read again (the
  // shops' stock starts over from the file); the icon strips stay.
  void ReloadItemTables();

 private:
  void LoadItemTable();
  void LoadItemHelp();
  void Release();

  BYTE* m_pItemBlock = nullptr;
  ItemDataStruct* m_pItems = nullptr;
  int m_nItemCount = 0;
  BYTE* m_pHelpBlock = nullptr;
  const char** m_ppHelpTexts = nullptr;  // separate array: the block's offsets stay as stored
  int m_nHelpCount = 0;
  char m_szDebugName[260] = {};
  std::unique_ptr<ItemBuyClass> m_pItemBuy;
  std::unique_ptr<ItemImageClass> m_pItemImage;
  std::unique_ptr<ItemImageClass> m_pSmallItemImage;
  // Released with the object when present; nothing in the catalogue fills them.
  CQKSurface* m_pSurface = nullptr;
  std::unique_ptr<TextureTableClass> m_pTextureTable;
};

// The descriptions of the two item icon strips.
constexpr ItemImageDescStruct kItemImageDesc = MakeItemImageDesc(1, "JXItemImage", "MergeImage\\Items.Img");
constexpr ItemImageDescStruct kSmallItemImageDesc =
    MakeItemImageDesc(1, "JXSmallItemImage", "MergeImage\\SmallItems.Img");

extern ItemClass* g_pItemClass;
// The record of an item id in the catalogue; null without the catalogue or for a bad id.
inline const ItemDataStruct* ItemRecord(int id) { return g_pItemClass ? g_pItemClass->GetItemData(id) : nullptr; }
// The notice view of the text and menu layers; null draws nothing.
extern ItemNoticeView* g_pItemNoticeView;
// Forgets the treasure notice's advance time (tests, new sessions).
void ResetTreasureNoticeTimer();
