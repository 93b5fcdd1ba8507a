#include "launcher/ui/skin_button.h"

#include "platform/appframe/app_bitmap.h"
#include "platform/appframe/app_window.h"

namespace {
void Post(CSkinButton* button, int state) {
  if (button->GetOwner() != nullptr)
    button->GetOwner()->PostMessage(WM_SKINBUTTON, static_cast<WPARAM>(state), reinterpret_cast<LPARAM>(button));
}
}  // namespace

CSkinButton::CSkinButton(CAppWnd* owner, const RECT& rect, int id) : m_pOwner(owner), m_rcButton(rect), m_nID(id) {}

CSkinButton::CSkinButton(CAppWnd* owner, const RECT& rect, const char* nameId)
    : m_pOwner(owner), m_rcButton(rect), m_nID(-1), m_strNameID(nameId ? nameId : "") {}

void CSkinButton::SetImageFiles(const char* normal, const char* focus, const char* down, const char* disable) {
  const char* names[4] = {normal, focus, down, disable};
  for (int i = 0; i < 4; ++i) m_strImage[i] = names[i] ? names[i] : "";
  m_nImageKind = SKIN_IMAGE_FILE;
}

void CSkinButton::SetImageIds(int normal, int focus, int down, int disable) {
  const int ids[4] = {normal, focus, down, disable};
  for (int i = 0; i < 4; ++i) m_nImageID[i] = ids[i];
  m_nImageKind = SKIN_IMAGE_RESOURCE;
}

void CSkinButton::SetImageFile(int state, const char* name) {
  if (state >= 0 && state <= 3) m_strImage[state] = name ? name : "";
}

bool CSkinButton::Contains(int x, int y) const {
  return x >= m_rcButton.left && x < m_rcButton.right && y >= m_rcButton.top && y < m_rcButton.bottom;
}

void CSkinButtonList::AddButton(CSkinButton* button) {
  if (button != nullptr) m_Buttons.emplace_back(button);
}

void CSkinButtonList::RemoveAll() {
  m_Buttons.clear();
  m_pHover = nullptr;
}

void CSkinButtonList::ChangeEnabled(CSkinButton* button, bool enable, bool notify) {
  const int before = button->GetState();
  if (enable && before == SKIN_DISABLE) button->SetState(SKIN_NORMAL);
  if (!enable && before != SKIN_DISABLE) button->SetState(SKIN_DISABLE);
  if (notify && button->GetState() != before) Post(button, button->GetState());
}

bool CSkinButtonList::EnableButton(const char* nameId, bool enable, bool notify) {
  CSkinButton* button = FindButton(nameId);
  if (button == nullptr) return false;
  ChangeEnabled(button, enable, notify);
  return true;
}

bool CSkinButtonList::EnableButtonById(int id, bool enable, bool notify) {
  for (auto& button : m_Buttons)
    if (button->GetID() == id) {
      ChangeEnabled(button.get(), enable, notify);
      return true;
    }
  return false;
}

void CSkinButtonList::DisableAll() {
  for (auto& button : m_Buttons) {
    button->SetState(SKIN_DISABLE);
    Post(button.get(), SKIN_DISABLE);
  }
}

void CSkinButtonList::EnableAll() {
  for (auto& button : m_Buttons) {
    button->SetState(SKIN_NORMAL);
    Post(button.get(), SKIN_NORMAL);
  }
}

CSkinButton* CSkinButtonList::GetButton(int index) const {
  return index >= 0 && index < GetCount() ? m_Buttons[static_cast<size_t>(index)].get() : nullptr;
}

CSkinButton* CSkinButtonList::FindButton(const char* nameId) const {
  if (nameId == nullptr) return nullptr;
  for (auto& button : m_Buttons)
    if (button->GetNameID() == nameId) return button.get();
  return nullptr;
}

void CSkinButtonList::OnMouseMove(int x, int y) {
  // Forgetting the hover button first makes every move re-post every enabled button.
  m_pHover = nullptr;
  for (auto& button : m_Buttons) {
    if (button->GetState() == SKIN_DISABLE) continue;
    if (button->Contains(x, y)) {
      if (button.get() != m_pHover) {
        m_pHover = button.get();
        button->SetState(SKIN_FOCUS);
        Post(button.get(), SKIN_FOCUS);
      }
    } else {
      button->SetState(SKIN_NORMAL);
      Post(button.get(), SKIN_NORMAL);
    }
  }
}

void CSkinButtonList::OnLButtonDown(int x, int y) {
  for (auto& button : m_Buttons)
    if (button->GetState() != SKIN_DISABLE && button->Contains(x, y)) {
      button->SetState(SKIN_DOWN);
      Post(button.get(), SKIN_DOWN);
      return;
    }
}

void DrawSkinButton(cairo_t* cr, const CSkinButton* button) {
  if (button == nullptr) return;
  const int state = button->GetState();
  if (state < 0 || state > 3 || button->GetImageKind() != SKIN_IMAGE_FILE) return;
  cairo_surface_t* bitmap = AppLoadBitmapFile(button->GetImageFile(state).c_str());
  if (bitmap == nullptr) return;
  const RECT& rc = button->GetRect();
  cairo_save(cr);
  cairo_set_source_surface(cr, bitmap, rc.left, rc.top);
  cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  cairo_clip(cr);
  cairo_rectangle(cr, rc.left, rc.top, cairo_image_surface_get_width(bitmap), cairo_image_surface_get_height(bitmap));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(bitmap);
}
