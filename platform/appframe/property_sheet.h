// Modal property sheets for the launcher's settings: a sheet of pages, each page a set of
// controls reached by numeric id (labels, push buttons, radio buttons in groups, combo boxes,
// 0..100 track bars). The page keeps every control's state itself, so a page's logic runs the
// same with a display (native GTK widgets mirror that state) and without one (a modal runner
// set by the test plays the user through the Click/Select/Release calls). With a display each
// control's widget is named by its id in decimal, so a helper can find it in the widget tree.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

typedef struct _GtkWidget GtkWidget;

// Notification codes of OnCommand.
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;

class CPropertyPage {
 public:
  explicit CPropertyPage(const char* titleBig5);
  virtual ~CPropertyPage();
  CPropertyPage(const CPropertyPage&) = delete;
  CPropertyPage& operator=(const CPropertyPage&) = delete;

  const std::string& GetTitle() const { return m_strTitle; }

  // Controls, added before the sheet opens; texts are Big5. A radio button that starts a group
  // ends the group before it.
  void AddLabel(int id, const char* text, const RECT& rect);
  void AddButton(int id, const char* text, const RECT& rect);
  void AddRadio(int id, const char* text, const RECT& rect, bool groupStart);
  void AddCombo(int id, const RECT& rect);
  void AddTrackBar(int id, const RECT& rect);

  bool HasControl(int id) const { return Find(id) != nullptr; }
  void SetText(int id, const char* text);
  std::string GetText(int id) const;
  void EnableControl(int id, bool enable);
  bool IsControlEnabled(int id) const;
  // Radio buttons: checking one clears the others of its group.
  void SetCheck(int id, bool checked);
  bool GetCheck(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  void ComboAddString(int id, const char* text);
  void ComboResetContent(int id);
  int ComboGetCount(int id) const;
  void ComboSetCurSel(int id, int index);  // -1: none
  int ComboGetCurSel(int id) const;
  // Track bars hold 0..100; other values are clamped.
  void SetTrackPos(int id, int pos);
  int GetTrackPos(int id) const;

  // What the user does: a click on a button or radio button, a choice in a combo box, a track
  // bar released at a position. Disabled controls ignore them.
  void ClickButton(int id);
  void SelectComboItem(int id, int index);
  void ReleaseTrackBar(int id, int pos);

 protected:
  friend class CPropertySheet;
  virtual BOOL OnInitDialog() { return TRUE; }
  // A button or radio button was clicked (BN_CLICKED) or a combo choice made (CBN_SELCHANGE).
  virtual void OnCommand(int, int) {}
  // A track bar was released; it reports only then.
  virtual void OnTrackRelease(int, int) {}
  virtual void OnOK() {}
  virtual void OnCancel() {}

 private:
  enum class Kind { Label, Button, Radio, Combo, TrackBar };
  struct Control {
    int nId;
    Kind eKind;
    std::string strText;
    RECT rc;
    bool bGroupStart = false;
    bool bEnabled = true;
    bool bChecked = false;
    std::vector<std::string> Items;
    int nCurSel = -1;
    int nPos = 0;
    GtkWidget* pWidget = nullptr;
    GtkWidget* pGroupNone = nullptr;  // radio: the group's hidden button, active when none is checked
  };
  Control* Find(int id);
  const Control* Find(int id) const;
  Control& Add(int id, Kind kind, const char* text, const RECT& rect);
  GtkWidget* BuildWidgets();
  void SyncWidget(Control& c);
  void ForgetWidgets();
  struct Gtk;

  std::string m_strTitle;
  std::vector<std::unique_ptr<Control>> m_Controls;
  bool m_bSyncing = false;
};

class CPropertySheet {
 public:
  explicit CPropertySheet(const char* captionBig5) : m_strCaption(captionBig5 ? captionBig5 : "") {}
  void AddPage(CPropertyPage* page) { m_Pages.push_back(page); }
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  CPropertyPage* GetPage(int index) const { return m_Pages.at(static_cast<size_t>(index)); }
  const std::string& GetCaption() const { return m_strCaption; }

  // Runs every page's OnInitDialog, shows the sheet until OK or Cancel, then runs every page's
  // OnOK or OnCancel; IDOK or IDCANCEL. Without a display the runner plays the user (none:
  // IDCANCEL at once).
  int DoModal();

  using ModalRunner = std::function<int(CPropertySheet&)>;
  static void SetModalRunner(ModalRunner runner);

 private:
  std::string m_strCaption;
  std::vector<CPropertyPage*> m_Pages;
};
