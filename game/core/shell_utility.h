// Small shell services: the user's locale kind (which the base library's DirectX check uses
// to choose the language of its warning; the game main installs it as the base library's
// locale hook), the wait-state hooks that map changes, new games and loads call while they
// work, and three 2D box drawings (raised, sunken, progress bar) on a surface.
#pragma once

class CQKSurface;

// 1 Traditional Chinese (Taiwan), 2 Simplified Chinese (PRC), else 0: from the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty.
int GetSystemLocaleKind();

// Calls ShowWaitState unless the field has hidden the mouse cursor.
void SetWaitState();
// An empty hook.
void ShowWaitState();

void DrawRaisedBox(int x, int y, int w, int h, CQKSurface* surface);
void DrawSunkenBox(int x, int y, int w, int h, CQKSurface* surface);
// A sunken box filled to percent, with the percentage of text record 5 when not 0.
void DrawProgressBar(int x, int y, int w, int h, int percent, CQKSurface* surface);
