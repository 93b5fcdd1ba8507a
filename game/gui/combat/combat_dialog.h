// CCombatDialog: the battle screens' dialog. The battle menu owns it, initialises it with the
// battle's resource manager (g_CombatMenuRcManage, combat_resources.h), fills it with combat
// statics (and, if it wants, buttons and list boxes, combat_controls.h) through the Add
// operations below, sorts them by layer and renders it every frame. Its own look: texture 0
// "UI\Default.dds", font 0 "Arial" 14/400, font 1 "Arial" 18/500, four-layer buttons, and
// images drawn with point sampling.
#pragma once

#include "base/text/message_format.h"
#include "game/gui/combat/combat_controls.h"
#include "game/gui/toolkit/gui_dialog.h"

constexpr int COMBAT_TEXT_BUFFER = 1024;  // a formatted control text before it is cut to the control

// Controls are owned as in CGUIDialog. An Add of a static or button whose id this dialog
// already holds for that type does nothing. A static or button that cannot be allocated ends
// the game; one that cannot be added is freed and the dialog stays as it was.
class CCombatDialog : public CGUIDialog {
 public:
  CCombatDialog() = default;
  ~CCombatDialog() override = default;

  // As the toolkit's dialog, with sampler 0 switched to point sampling once the sprite batch
  // has begun. Always S_OK.
  HRESULT OnRender(float fElapsedTime) override;
  void InitDefaultElements() override;

  // The combat static or button of that id, or null.
  CCombatStatic* GetStatic(int ID);
  CCombatButton* GetButton(int ID);

  // The text is strFormat filled with the arguments (bounded: a directive without a fitting
  // argument stays as written), empty without a format, cut to the control's 259 characters.
  // Centred, the control's centre is (x, y) (halves rounded towards zero); pStyle, when given,
  // is copied and draws the text through the styled output.
  template <class... A>
  void AddCStatic(int ID, int x, int y, int width, int height, int bCentred, int nLayer, const TextStyleRecord* pStyle,
                  const char* strFormat, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    AddCStaticArgs(ID, x, y, width, height, bCentred, nLayer, pStyle, strFormat, list, sizeof...(A));
  }
  // As AddCStatic; the button starts disabled and hidden, its image rectangle at (x, y), or
  // centred on it, with the image size.
  template <class... A>
  void AddCButton(int ID, int x, int y, int width, int height, int nImageWidth, int nImageHeight, int bCentred,
                  int nLayer, const TextStyleRecord* pStyle, const char* strFormat, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    AddCButtonArgs(ID, x, y, width, height, nImageWidth, nImageHeight, bCentred, nLayer, pStyle, strFormat, list,
                   sizeof...(A));
  }
  // E_OUTOFMEMORY when it cannot be made, else the add's result; *ppCreated is the new list
  // box, or null when it was not added.
  HRESULT AddCListBox(int ID, int x, int y, int width, int height, int bCentred, int nLayer, int nColumns,
                      CCombatListBox** ppCreated = nullptr);

  void AddCStaticArgs(int ID, int x, int y, int width, int height, int bCentred, int nLayer,
                      const TextStyleRecord* pStyle, const char* strFormat, const MsgArg* args, size_t count);
  void AddCButtonArgs(int ID, int x, int y, int width, int height, int nImageWidth, int nImageHeight, int bCentred,
                      int nLayer, const TextStyleRecord* pStyle, const char* strFormat, const MsgArg* args,
                      size_t count);

 private:
  // Adds the control (AddControl's result); a control that cannot be added is deleted.
  HRESULT Adopt(CGUIControl* pControl);
};
