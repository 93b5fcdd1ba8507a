/*
 * Keeps the controls of dialog pages as plain records and mirrors them into GTK widgets while a
 * sheet is open. Setters change the record first and then call SyncWidget; user actions come back
 * through the signal handlers to ClickButton, SelectComboItem and ReleaseTrackBar, which update
 * the record and notify the page. The flag m_bSyncing is up while the code itself changes a
 * widget, so that such changes are not taken for clicks. Because the records hold the state, pages
 * work the same before the widgets exist, after they are gone and without a display.
 */
#include "platform/appframe/property_sheet.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "platform/appframe/app_loop.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"

namespace {
// Stands in for the user when there is no display; while it is empty, a headless sheet ends as
// cancelled.
CPropertySheet::ModalRunner g_ModalRunner;
}

// The GTK signal handlers: each turns a widget change into the page's state and handlers.
struct CPropertyPage::Gtk {
  // One is allocated for each signal connection and freed by GLib through Free when the connection
  // goes. It holds the control's id, which is looked up again on each event.
  struct Binding {
    CPropertyPage* pPage;
    int nId;
  };
  static Binding* Bind(CPropertyPage* page, int id) { return new Binding{page, id}; }
  static void Free(gpointer data, GClosure*) { delete static_cast<Binding*>(data); }

  static void Clicked(GtkButton*, gpointer data) {
    auto* b = static_cast<Binding*>(data);
    if (!b->pPage->m_bSyncing) b->pPage->ClickButton(b->nId);
  }
  static void Toggled(GtkToggleButton* button, gpointer data) {
    auto* b = static_cast<Binding*>(data);
    // Only the radio button that became checked counts as clicked.
    if (!b->pPage->m_bSyncing && gtk_toggle_button_get_active(button)) b->pPage->ClickButton(b->nId);
  }
  static void Changed(GtkComboBox* combo, gpointer data) {
    auto* b = static_cast<Binding*>(data);
    if (!b->pPage->m_bSyncing) b->pPage->SelectComboItem(b->nId, gtk_combo_box_get_active(combo));
  }
  static gboolean Released(GtkWidget* scale, GdkEvent*, gpointer data) {
    auto* b = static_cast<Binding*>(data);
    // Adding 0.5 before the cast rounds to the nearest step: 41.6 becomes 42 and 41.4 becomes 41.
    b->pPage->ReleaseTrackBar(b->nId, static_cast<int>(gtk_range_get_value(GTK_RANGE(scale)) + 0.5));
    // FALSE lets GTK's own release handling run afterwards, which ends the drag.
    return FALSE;
  }
};

CPropertyPage::CPropertyPage(const char* titleBig5) : m_strTitle(titleBig5 ? titleBig5 : "") {}
CPropertyPage::~CPropertyPage() = default;

// With duplicate ids the control added first is found, and later ones can't be reached by id.
CPropertyPage::Control* CPropertyPage::Find(int id) {
  for (auto& c : m_Controls)
    if (c->nId == id) return c.get();
  return nullptr;
}

const CPropertyPage::Control* CPropertyPage::Find(int id) const {
  return const_cast<CPropertyPage*>(this)->Find(id);
}

// Makes only the record; the widget comes from BuildWidgets. The order of the calls matters, as
// radio groups are runs of neighbours in m_Controls. Each record is allocated on its own, so the
// returned reference stays good when more are added.
CPropertyPage::Control& CPropertyPage::Add(int id, Kind kind, const char* text, const RECT& rect) {
  auto control = std::make_unique<Control>();
  control->nId = id;
  control->eKind = kind;
  control->strText = text ? text : "";
  control->rc = rect;
  m_Controls.push_back(std::move(control));
  return *m_Controls.back();
}

void CPropertyPage::AddLabel(int id, const char* text, const RECT& rect) { Add(id, Kind::Label, text, rect); }
void CPropertyPage::AddButton(int id, const char* text, const RECT& rect) { Add(id, Kind::Button, text, rect); }
void CPropertyPage::AddRadio(int id, const char* text, const RECT& rect, bool groupStart) {
  Add(id, Kind::Radio, text, rect).bGroupStart = groupStart;
}
void CPropertyPage::AddCombo(int id, const RECT& rect) { Add(id, Kind::Combo, nullptr, rect); }
void CPropertyPage::AddTrackBar(int id, const RECT& rect) { Add(id, Kind::TrackBar, nullptr, rect); }

void CPropertyPage::SetText(int id, const char* text) {
  if (Control* c = Find(id)) {
    c->strText = text ? text : "";
    SyncWidget(*c);
  }
}

std::string CPropertyPage::GetText(int id) const {
  const Control* c = Find(id);
  return c ? c->strText : std::string();
}

void CPropertyPage::EnableControl(int id, bool enable) {
  if (Control* c = Find(id)) {
    c->bEnabled = enable;
    SyncWidget(*c);
  }
}

bool CPropertyPage::IsControlEnabled(int id) const {
  const Control* c = Find(id);
  return c && c->bEnabled;
}

// Changes the state without sending OnCommand; ClickButton is the way that notifies. Unchecking
// touches only this button and can leave its group with none checked.
void CPropertyPage::SetCheck(int id, bool checked) {
  Control* c = Find(id);
  if (c == nullptr || c->eKind != Kind::Radio) return;
  if (checked) {
    // The group: from its start up to the next group start.
    auto at = std::find_if(m_Controls.begin(), m_Controls.end(), [&](auto& p) { return p.get() == c; });
    // With radio buttons 1 (group start), 2, 3 (group start) and 4, checking 2 walks back to 1,
    // clears 1 and stops at 3, so 3 and 4 keep their state. Without a group start before it, the
    // group reaches back to the first control.
    auto first = at;
    while (first != m_Controls.begin() && !(*first)->bGroupStart) --first;
    for (auto it = first; it != m_Controls.end(); ++it) {
      // The first control carries the group start mark itself, so only a later mark ends the
      // group.
      if (it != first && (*it)->bGroupStart) break;
      if ((*it)->eKind == Kind::Radio && it->get() != c && (*it)->bChecked) {
        (*it)->bChecked = false;
        SyncWidget(**it);
      }
    }
  }
  c->bChecked = checked;
  SyncWidget(*c);
}

bool CPropertyPage::GetCheck(int id) const {
  const Control* c = Find(id);
  return c && c->bChecked;
}

// Clears by id range, whatever the groups are, and then SetCheck clears the rest of the button's
// own group. When checkId is not a radio button, the range simply ends up with none checked.
void CPropertyPage::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (auto& c : m_Controls)
    if (c->eKind == Kind::Radio && c->nId >= firstId && c->nId <= lastId && c->nId != checkId && c->bChecked) {
      c->bChecked = false;
      SyncWidget(*c);
    }
  SetCheck(checkId, true);
}

void CPropertyPage::ComboAddString(int id, const char* text) {
  Control* c = Find(id);
  if (c == nullptr || c->eKind != Kind::Combo) return;
  c->Items.push_back(text ? text : "");
  // SyncWidget copies only the selection of a combo box, so a new item is appended to the widget
  // here. Items and the widget's rows must stay in step, since both are addressed by the same
  // index.
  if (c->pWidget != nullptr) {
    m_bSyncing = true;
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c->pWidget), Win32Big5ToUtf8(c->Items.back()).c_str());
    m_bSyncing = false;
  }
}

void CPropertyPage::ComboResetContent(int id) {
  Control* c = Find(id);
  if (c == nullptr || c->eKind != Kind::Combo) return;
  c->Items.clear();
  c->nCurSel = -1;
  if (c->pWidget != nullptr) {
    // Emptying a combo box that has a selection emits "changed"; without the flag that would reach
    // the page as a choice by the user.
    m_bSyncing = true;
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(c->pWidget));
    m_bSyncing = false;
  }
}

int CPropertyPage::ComboGetCount(int id) const {
  const Control* c = Find(id);
  return c ? static_cast<int>(c->Items.size()) : 0;
}

void CPropertyPage::ComboSetCurSel(int id, int index) {
  Control* c = Find(id);
  if (c == nullptr || c->eKind != Kind::Combo) return;
  // An index outside the list means no selection: with 3 items, 2 is kept while 3 becomes -1.
  c->nCurSel = index >= 0 && index < static_cast<int>(c->Items.size()) ? index : -1;
  SyncWidget(*c);
}

int CPropertyPage::ComboGetCurSel(int id) const {
  const Control* c = Find(id);
  return c ? c->nCurSel : -1;
}

void CPropertyPage::SetTrackPos(int id, int pos) {
  Control* c = Find(id);
  if (c == nullptr || c->eKind != Kind::TrackBar) return;
  // The same range as the scale built in BuildWidgets; a position of 130 is stored as 100. The two
  // ranges must be changed together.
  c->nPos = std::clamp(pos, 0, 100);
  SyncWidget(*c);
}

int CPropertyPage::GetTrackPos(int id) const {
  const Control* c = Find(id);
  return c ? c->nPos : 0;
}

// Called by the signal handlers, and can equally be called directly to act as the user. Disabled
// controls ignore it, as a real click would be ignored.
void CPropertyPage::ClickButton(int id) {
  Control* c = Find(id);
  if (c == nullptr || !c->bEnabled || (c->eKind != Kind::Button && c->eKind != Kind::Radio)) return;
  // The check moves before OnCommand, so the page's handler already reads the new state.
  if (c->eKind == Kind::Radio) SetCheck(id, true);
  OnCommand(id, BN_CLICKED);
}

void CPropertyPage::SelectComboItem(int id, int index) {
  Control* c = Find(id);
  if (c == nullptr || !c->bEnabled || c->eKind != Kind::Combo) return;
  ComboSetCurSel(id, index);
  // Sent even when the same item is chosen again, since the old index is not compared.
  OnCommand(id, CBN_SELCHANGE);
}

void CPropertyPage::ReleaseTrackBar(int id, int pos) {
  Control* c = Find(id);
  if (c == nullptr || !c->bEnabled || c->eKind != Kind::TrackBar) return;
  SetTrackPos(id, pos);
  // Passes the stored position, not the argument, so the handler gets the clamped value.
  OnTrackRelease(id, c->nPos);
}

// Copies one record into its widget and does nothing while no widget exists. It ends by clearing
// m_bSyncing instead of restoring it, so it must not be called from another stretch that relies on
// the flag.
void CPropertyPage::SyncWidget(Control& c) {
  if (c.pWidget == nullptr) return;
  m_bSyncing = true;
  gtk_widget_set_sensitive(c.pWidget, c.bEnabled);
  const std::string text = Win32Big5ToUtf8(c.strText);
  switch (c.eKind) {
    case Kind::Label: gtk_label_set_text(GTK_LABEL(c.pWidget), text.c_str()); break;
    case Kind::Button: gtk_button_set_label(GTK_BUTTON(c.pWidget), text.c_str()); break;
    case Kind::Radio:
      gtk_button_set_label(GTK_BUTTON(c.pWidget), text.c_str());
      // GTK keeps one button of a group active: unchecking goes through the hidden one.
      if (c.bChecked)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c.pWidget), TRUE);
      else if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c.pWidget)))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c.pGroupNone), TRUE);
      break;
    // An index of -1 leaves the combo box with nothing selected.
    case Kind::Combo: gtk_combo_box_set_active(GTK_COMBO_BOX(c.pWidget), c.nCurSel); break;
    case Kind::TrackBar: gtk_range_set_value(GTK_RANGE(c.pWidget), c.nPos); break;
  }
  m_bSyncing = false;
}

// Builds the widgets of one page from its records, placed at their rectangles. The page keeps
// plain pointers to them while the container owns them, so ForgetWidgets must follow once the
// dialog is destroyed.
GtkWidget* CPropertyPage::BuildWidgets() {
  GtkWidget* fixed = gtk_fixed_new();
  GSList* group = nullptr;
  GtkWidget* groupNone = nullptr;
  for (auto& p : m_Controls) {
    Control& c = *p;
    const std::string text = Win32Big5ToUtf8(c.strText);
    switch (c.eKind) {
      case Kind::Label: c.pWidget = gtk_label_new(text.c_str()); break;
      case Kind::Button:
        c.pWidget = gtk_button_new_with_label(text.c_str());
        g_signal_connect_data(c.pWidget, "clicked", G_CALLBACK(Gtk::Clicked), Gtk::Bind(this, c.nId), Gtk::Free,
                              GConnectFlags(0));
        break;
      case Kind::Radio:
        // The second test covers a page whose first radio button has no group start mark; it still
        // gets a group.
        if (c.bGroupStart || groupNone == nullptr) {
          // A group may have no button checked; GTK's groups always have one, so each gets a
          // hidden member that holds the check then.
          groupNone = gtk_radio_button_new(nullptr);
          // Keeps the helper button invisible when DoModal calls gtk_widget_show_all.
          gtk_widget_set_no_show_all(groupNone, TRUE);
          gtk_fixed_put(GTK_FIXED(fixed), groupNone, 0, 0);
          group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(groupNone));
        }
        c.pGroupNone = groupNone;
        c.pWidget = gtk_radio_button_new_with_label(group, text.c_str());
        // GTK puts a new member at the head of the group's list, so the list has to be fetched
        // again before the next button joins.
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(c.pWidget));
        g_signal_connect_data(c.pWidget, "toggled", G_CALLBACK(Gtk::Toggled), Gtk::Bind(this, c.nId), Gtk::Free,
                              GConnectFlags(0));
        break;
      case Kind::Combo:
        c.pWidget = gtk_combo_box_text_new();
        // The items go in before the signal is connected; the selection follows in SyncWidget
        // below.
        for (const std::string& item : c.Items)
          gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c.pWidget), Win32Big5ToUtf8(item).c_str());
        g_signal_connect_data(c.pWidget, "changed", G_CALLBACK(Gtk::Changed), Gtk::Bind(this, c.nId), Gtk::Free,
                              GConnectFlags(0));
        break;
      case Kind::TrackBar:
        c.pWidget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
        gtk_scale_set_draw_value(GTK_SCALE(c.pWidget), FALSE);  // a track bar shows no number
        g_signal_connect_data(c.pWidget, "button-release-event", G_CALLBACK(Gtk::Released),
                              Gtk::Bind(this, c.nId), Gtk::Free, GConnectFlags(0));
        break;
    }
    gtk_widget_set_name(c.pWidget, std::to_string(c.nId).c_str());  // lets tests find a control by id
    gtk_widget_set_size_request(c.pWidget, c.rc.right - c.rc.left, c.rc.bottom - c.rc.top);
    gtk_fixed_put(GTK_FIXED(fixed), c.pWidget, c.rc.left, c.rc.top);
    SyncWidget(c);
  }
  // GTK checks the first radio button of a new group; the page's own state wins.
  for (auto& p : m_Controls)
    if (p->eKind == Kind::Radio) SyncWidget(*p);
  return fixed;
}

// Afterwards SyncWidget returns at once for these controls, so setters change only the records and
// don't reach destroyed widgets.
void CPropertyPage::ForgetWidgets() {
  for (auto& c : m_Controls) c->pWidget = c->pGroupNone = nullptr;
}

void CPropertySheet::SetModalRunner(ModalRunner runner) { g_ModalRunner = std::move(runner); }

int CPropertySheet::DoModal() {
  // Runs before the widgets are built, so what a page fills in here is what BuildWidgets shows.
  for (CPropertyPage* page : m_Pages) page->OnInitDialog();
  int answer = IDCANCEL;
  if (AppHasDisplay()) {
    // The buttons carry the desktop's own words for them, as a sheet's buttons carry the system's.
    GtkWidget* dialog = gtk_dialog_new_with_buttons(Win32Big5ToUtf8(m_strCaption).c_str(), nullptr, GTK_DIALOG_MODAL,
                                                    g_dgettext("gtk30", "_OK"), GTK_RESPONSE_OK,
                                                    g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL, nullptr);
    GtkWidget* notebook = gtk_notebook_new();
    for (CPropertyPage* page : m_Pages)
      gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page->BuildWidgets(),
                               gtk_label_new(Win32Big5ToUtf8(page->GetTitle()).c_str()));
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), notebook);
    gtk_widget_show_all(notebook);  // the sheet itself is shown where AppRunModalDialog places it
    // Closing the sheet by any means other than its OK button counts as cancel.
    answer = AppRunModalDialog(dialog) == GTK_RESPONSE_OK ? IDOK : IDCANCEL;
    gtk_widget_destroy(dialog);
    // Has to come before OnOK and OnCancel, which may still read and set controls; they then work
    // on the records alone.
    for (CPropertyPage* page : m_Pages) page->ForgetWidgets();
  } else if (g_ModalRunner) {
    answer = g_ModalRunner(*this) == IDOK ? IDOK : IDCANCEL;
  }
  // Each page gets the same answer, in page order, after the dialog is gone.
  for (CPropertyPage* page : m_Pages) answer == IDOK ? page->OnOK() : page->OnCancel();
  return answer;
}
