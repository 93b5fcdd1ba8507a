// settings_sheet_probe FOLDER: starts the launcher's main window in FOLDER on the display, presses
// its "Joystick" button through the display's own input (a real pointer click), and looks at what
// opens: the settings sheet must lie centred on the launcher, the advanced sheet ("進階...") and
// the message box of "儲存" centred on the settings sheet, and on every page no control may
// overlap another or stand outside its page. Every fault found is printed on stderr.
// Exit status: 0 as expected, 1 bad arguments, 2 no display, 3 no window or no click, 4 a dialog
// did not open, 5 faults found.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/settings/game_set_pages.h"
#include "launcher/ui/launcher_settings.h"
#include "launcher/ui/prelude_wnd.h"
#include "platform/appframe/app_loop.h"
#include "tests/support/x_window.h"

namespace {

constexpr char kSheetTitle[] = "雲海英雄錄4";
constexpr char kAdvancedTitle[] = "3D進階選項";
constexpr char kSavedTitle[] = "Message";

int g_nFaults = 0;
bool g_bOpened[3] = {};  // the sheet, the advanced sheet, the message box

void Fault(const std::string& what) {
  std::fprintf(stderr, "fault: %s\n", what.c_str());
  ++g_nFaults;
}

// The visible top-level window with this title (UTF-8), a dialog or not.
GtkWidget* FindWindow(const char* title, bool dialog) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = windows; it != nullptr; it = it->next) {
    GtkWidget* w = GTK_WIDGET(it->data);
    const char* t = gtk_window_get_title(GTK_WINDOW(w));
    if (gtk_widget_get_visible(w) && GTK_IS_DIALOG(w) == dialog && t != nullptr && std::strcmp(t, title) == 0) found = w;
  }
  g_list_free(windows);
  return found;
}

GdkRectangle Frame(GtkWidget* window) {
  GdkRectangle r{};
  gdk_window_get_frame_extents(gtk_widget_get_window(window), &r);
  return r;
}

// The dialog's centre within 2 pixels of its owner's.
void ExpectCentredOn(GtkWidget* dialog, GtkWidget* owner, const char* what) {
  const GdkRectangle d = Frame(dialog), o = Frame(owner);
  const int dx = (d.x + d.width / 2) - (o.x + o.width / 2), dy = (d.y + d.height / 2) - (o.y + o.height / 2);
  if (std::abs(dx) > 2 || std::abs(dy) > 2)
    Fault(std::string(what) + " is not centred on its owner: off by " + std::to_string(dx) + ", " + std::to_string(dy));
}

GtkWidget* FindNamed(GtkWidget* root, const char* name) {
  if (std::strcmp(gtk_widget_get_name(root), name) == 0) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) found = FindNamed(GTK_WIDGET(it->data), name);
  g_list_free(children);
  return found;
}

GtkWidget* FindNotebook(GtkWidget* root) {
  if (GTK_IS_NOTEBOOK(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) found = FindNotebook(GTK_WIDGET(it->data));
  g_list_free(children);
  return found;
}

// The shown page of the dialog: each control lies inside the page and over no other.
void ExpectControlsApart(GtkWidget* dialog, const char* what) {
  GtkWidget* notebook = FindNotebook(dialog);
  if (notebook == nullptr) return Fault(std::string(what) + ": no pages");
  const int index = gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook));
  GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), index);
  const std::string name = std::string(what) + " page " + std::to_string(index + 1);
  GtkAllocation area;
  gtk_widget_get_allocation(page, &area);
  struct Placed {
    std::string id;
    GtkAllocation at;
  };
  std::vector<Placed> placed;
  GList* children = gtk_container_get_children(GTK_CONTAINER(page));
  for (GList* it = children; it != nullptr; it = it->next) {
    GtkWidget* w = GTK_WIDGET(it->data);
    if (!gtk_widget_get_visible(w)) continue;  // a radio group's hidden member
    GtkAllocation at;
    gtk_widget_get_allocation(w, &at);
    placed.push_back({gtk_widget_get_name(w), at});
    if (at.x < area.x || at.y < area.y || at.x + at.width > area.x + area.width ||
        at.y + at.height > area.y + area.height)
      Fault(name + ": control " + placed.back().id + " stands outside its page");
  }
  g_list_free(children);
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j) {
      GdkRectangle a{placed[i].at.x, placed[i].at.y, placed[i].at.width, placed[i].at.height};
      GdkRectangle b{placed[j].at.x, placed[j].at.y, placed[j].at.width, placed[j].at.height};
      if (gdk_rectangle_intersect(&a, &b, nullptr))
        Fault(name + ": control " + placed[i].id + " overlaps control " + placed[j].id);
    }
}

// Lets the dialog be shown, placed and laid out before it is looked at.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(10000);
  }
}

// Steps of the play, each run from a timeout inside the modal loop of the dialog it looks at.
gboolean PlaySaved(gpointer) {
  GtkWidget* box = FindWindow(kSavedTitle, true);
  if (box == nullptr) return G_SOURCE_CONTINUE;
  g_bOpened[2] = true;
  Settle();
  ExpectCentredOn(box, FindWindow(kSheetTitle, true), "the message box of \"儲存\"");
  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

gboolean PlayAdvanced(gpointer) {
  GtkWidget* advanced = FindWindow(kAdvancedTitle, true);
  if (advanced == nullptr) return G_SOURCE_CONTINUE;
  g_bOpened[1] = true;
  Settle();
  ExpectCentredOn(advanced, FindWindow(kSheetTitle, true), "the advanced sheet");
  ExpectControlsApart(advanced, "the advanced sheet");
  gtk_dialog_response(GTK_DIALOG(advanced), GTK_RESPONSE_CANCEL);
  return G_SOURCE_REMOVE;
}

gboolean PlaySheet(gpointer) {
  GtkWidget* sheet = FindWindow(kSheetTitle, true);
  if (sheet == nullptr) return G_SOURCE_CONTINUE;
  g_bOpened[0] = true;
  Settle();
  ExpectCentredOn(sheet, FindWindow(kSheetTitle, false), "the settings sheet");
  GtkWidget* notebook = FindNotebook(sheet);
  for (int page = 0; notebook != nullptr && page < gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook)); ++page) {
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), page);
    Settle();
    ExpectControlsApart(sheet, "the settings sheet");
  }
  if (GtkWidget* advanced = FindNamed(sheet, "1012")) {
    g_timeout_add(20, PlayAdvanced, nullptr);
    gtk_button_clicked(GTK_BUTTON(advanced));
  }
  if (GtkWidget* save = FindNamed(sheet, "1009")) {
    g_timeout_add(20, PlaySaved, nullptr);
    gtk_button_clicked(GTK_BUTTON(save));
  }
  gtk_dialog_response(GTK_DIALOG(sheet), GTK_RESPONSE_CANCEL);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::chdir(argv[1]) != 0) return 1;
  if (!AppInit()) return 2;
  LoadLauncherSettings(kLauncherSettingsFile);
  CPreludeWnd::SetSettingsSheetHook(OpenGameSettingsSheet);
  CPreludeWnd wnd;
  if (!wnd.Create("QkPrelude", 0, 0, 300, 200)) return 3;
  wnd.ShowWindow();
  AppRunUntil([] { return false; }, 500);
  GtkWidget* window = FindWindow(kSheetTitle, false);
  const CSkinButton* button = wnd.GetButtons().FindButton("Joystick");
  if (window == nullptr || button == nullptr) return 3;
  // A click of a hand on the button, through the X server, taken in by the window's own loop.
  const RECT& r = button->GetRect();
  wq7::test::XWindowConnection x(std::getenv("DISPLAY"));
  const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(window));
  if (!x.ok() || !x.Click(xid, (r.left + r.right) / 2, (r.top + r.bottom) / 2)) return 3;
  g_timeout_add(20, PlaySheet, nullptr);
  AppRunUntil([] { return g_bOpened[0] && !FindWindow(kSheetTitle, true); }, 20000);
  for (bool opened : g_bOpened)
    if (!opened) return 4;
  return g_nFaults == 0 ? 0 : 5;
}
