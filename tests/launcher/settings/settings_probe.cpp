// settings_probe FOLDER: opens the launcher's settings sheet in FOLDER on the display and plays
// the user on the real widgets, found by their ids: on the General page "視窗化", "手動調整",
// then "一般螢幕(4:3)"; on the 3D page texture detail "低" and swap effect "Discard"; then
// "進階...", where clipping "停用" and OK; then OK. Exit status: 0 played, 1 bad arguments,
// 2 no display, 3 a widget or dialog was not found.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "launcher/settings/game_set_pages.h"
#include "platform/appframe/app_loop.h"

namespace {

int g_nStatus = 0;

// The widget named id under root, depth first.
GtkWidget* FindControl(GtkWidget* root, int id) {
  if (std::to_string(id) == gtk_widget_get_name(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next)
    found = FindControl(GTK_WIDGET(it->data), id);
  g_list_free(children);
  return found;
}

// The visible dialog with this title (UTF-8).
GtkWidget* FindDialog(const char* title) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = windows; it != nullptr; it = it->next)
    if (GTK_IS_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data)) &&
        std::strcmp(gtk_window_get_title(GTK_WINDOW(it->data)), title) == 0)
      found = GTK_WIDGET(it->data);
  g_list_free(windows);
  return found;
}

GtkWidget* Control(GtkWidget* dialog, int id) {
  GtkWidget* widget = dialog ? FindControl(dialog, id) : nullptr;
  if (widget == nullptr) g_nStatus = 3;
  return widget;
}

void Click(GtkWidget* dialog, int id) {
  if (GtkWidget* w = Control(dialog, id)) gtk_button_clicked(GTK_BUTTON(w));
}

void Choose(GtkWidget* dialog, int id, int item) {
  if (GtkWidget* w = Control(dialog, id)) gtk_combo_box_set_active(GTK_COMBO_BOX(w), item);
}

gboolean PlayAdvanced(gpointer) {
  GtkWidget* dialog = FindDialog("3D進階選項");
  if (dialog == nullptr) return G_SOURCE_CONTINUE;
  Choose(dialog, 1022, 1);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

gboolean PlaySheet(gpointer) {
  GtkWidget* dialog = FindDialog("雲海英雄錄4");
  if (dialog == nullptr) return G_SOURCE_CONTINUE;
  Click(dialog, 1032);
  Click(dialog, 1024);
  Click(dialog, 1025);
  Choose(dialog, 1015, 0);
  Choose(dialog, 1018, 0);
  g_timeout_add(20, PlayAdvanced, nullptr);  // runs inside the advanced sheet's own loop
  Click(dialog, 1012);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::chdir(argv[1]) != 0) return 1;
  if (!AppInit()) return 2;
  g_timeout_add(20, PlaySheet, nullptr);
  OpenGameSettingsSheet(nullptr);
  return g_nStatus;
}
