/*
 * Draws one dialog a pass with ImGui and sends the resulting triangles to Direct3D 9. The
 * constructor must run first: it creates the ImGui context, copies the back buffer and records the
 * screen size that ClientOrigin centres dialogs on. The message methods only store input state,
 * which takes effect at the next Frame. Frame makes sure the font atlas covers the dialog's texts,
 * builds the controls, writes a person's changes back into them, and ends in Render. Texts are
 * kept as Big5 and turned into UTF-8 for ImGui; edited text goes back the other way.
 */
#include "platform/dialog/dialog_painter.h"

#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/fontconfig_start.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_text.h"

static_assert(sizeof(ImDrawIdx) == 2, "indices go to the device as 16-bit");

namespace {

constexpr float kDialogFontSize = 16.0f;
constexpr int kDialogTitleHeight = DialogPainter::kTitleHeight;
// The screen size is kept outside the class because ClientOrigin is static and is also called
// without a painter. It stays at 1024 by 768 until a constructor has read a real back buffer.
int g_nDialogScreenWidth = 1024;
int g_nDialogScreenHeight = 768;

// The installed CJK font's bytes (read once), found through fontconfig for Traditional Chinese.
struct DialogFontFile {
  std::vector<char> bytes;
  // The face inside a collection file; it stays 0 for the known path and is passed to ImGui as
  // FontNo.
  int nIndex = 0;
};
// The search runs once per process and its result is kept, even a failed one. Empty bytes make
// EnsureFont fall back to ImGui's built-in font.
const DialogFontFile& DialogFont() {
  static const DialogFontFile font = [] {
    DialogFontFile f;
    // The font the setup installs is taken as it is; fontconfig looks for another one.
    std::ifstream known("/usr/share/fonts/truetype/arphic/uming.ttc", std::ios::binary);
    if (known) {
      f.bytes.assign(std::istreambuf_iterator<char>(known), std::istreambuf_iterator<char>());
      if (!f.bytes.empty()) return f;
    }
    if (!StartFontconfig()) return f;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
    // Both substitutions have to be applied to the pattern before FcFontMatch, or the match may be
    // wrong.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      std::ifstream in(reinterpret_cast<const char*>(path), std::ios::binary);
      // The path string belongs to the match pattern, so the file is opened and read before that
      // pattern is destroyed.
      f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (FcPatternGetInteger(match, FC_INDEX, 0, &f.nIndex) != FcResultMatch) f.nIndex = 0;
    }
    if (match) FcPatternDestroy(match);
    return f;
  }();
  return font;
}

std::string DialogUtf8(const std::string& big5) { return Win32Big5ToUtf8(big5); }

// An edited text back to Big5; characters Big5 lacks are dropped.
std::string DialogBig5(const std::string& utf8) {
  iconv_t cd = iconv_open("CP950//IGNORE", "UTF-8");
  // Without a converter the text stays in UTF-8 rather than being lost.
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  // CP950 needs at most two bytes a character, so twice the input is always enough. iconv lowers
  // nOut by what it writes: a single three-byte Chinese character gets a buffer of 10, leaves nOut
  // at 8, and the result is cut to 2 bytes.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t nIn = utf8.size();
  char* pOut = out.data();
  std::size_t nOut = out.size();
  iconv(cd, &in, &nIn, &pOut, &nOut);
  iconv_close(cd);
  out.resize(out.size() - nOut);
  return out;
}

// ImGui packs colours as ABGR; Direct3D wants ARGB.
DWORD DialogArgb(ImU32 c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// The field order is the layout that kDialogFvf describes: a position already in screen pixels,
// the colour, then one texture coordinate pair. The device reads these bytes directly, so change
// the two together.
struct DialogVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
constexpr DWORD kDialogFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Adds the characters that *pAll does not hold yet. ASCII is left out because EnsureFont always
// adds ImGui's default ranges.
void DialogAddGlyphs(std::string* pAll, const std::string& utf8) {
  // Characters are compared as UTF-8 sequences; the set stays small (the dialog's own texts).
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: 0xE4 >> 4 is 14, so three bytes. A stray continuation byte
    // such as 0x80 matches no case and counts as 1, which keeps the loop moving.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    const std::string ch = utf8.substr(i, n);
    i += n;
    if (c >= 0x80 && pAll->find(ch) == std::string::npos) *pAll += ch;
  }
}

}  // namespace

// Centres the dialog together with its title bar. On a 1024 by 768 screen a 400 by 300 dialog gets
// x = 312 and y = (768 - 300 - 24) / 2 = 222, so its client area starts at (312, 246). A dialog
// larger than the screen starts at 0, which keeps its title bar in view.
POINT DialogPainter::ClientOrigin(const DialogWindow* d) {
  const int cx = d && d->pResource ? d->pResource->cx : 0;
  const int cy = d && d->pResource ? d->pResource->cy : 0;
  const int x = (g_nDialogScreenWidth - cx) / 2;
  const int y = (g_nDialogScreenHeight - cy - kDialogTitleHeight) / 2;
  return {x > 0 ? x : 0, (y > 0 ? y : 0) + kDialogTitleHeight};
}

DialogPainter::DialogPainter(IDirect3DDevice9* pDevice) : m_pDevice(pDevice) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name stops ImGui from keeping window settings in a file between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // KeyMessage indexes KeysDown by virtual-key code, so each ImGui key used for editing and
  // navigation is mapped to its VK value here.
  io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
  io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
  io.KeyMap[ImGuiKey_Escape] = VK_ESCAPE;
  io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
  io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
  io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
  io.KeyMap[ImGuiKey_Tab] = VK_TAB;
  io.KeyMap[ImGuiKey_Home] = VK_HOME;
  io.KeyMap[ImGuiKey_End] = VK_END;
  ImGui::StyleColorsClassic();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 1;
  // Opaque, so the dialog's pixels do not depend on the frame under it.
  style.Colors[ImGuiCol_WindowBg].w = 1.0f;
  style.Colors[ImGuiCol_PopupBg].w = 1.0f;
  for (ImGuiCol c : {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed, ImGuiCol_Border})
    style.Colors[c].w = 1.0f;
  style.WindowBorderSize = 0;
  // Outside the screen, so no control is hovered before the first mouse message.
  io.MousePos = ImVec2(-1, -1);
  // The ImGui context is complete by now, so Frame works without a device and uses the default
  // size.
  if (!m_pDevice) return;
  IDirect3DSurface9* back = nullptr;
  if (m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK || !back) return;
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  m_nWidth = static_cast<int>(desc.Width);
  m_nHeight = static_cast<int>(desc.Height);
  // The copy is a render target because StretchRect has to write into it. Size and format match
  // the back buffer, so the pixels are copied one to one.
  if (m_pDevice->CreateTexture(desc.Width, desc.Height, 1, D3DUSAGE_RENDERTARGET, desc.Format, D3DPOOL_DEFAULT,
                               &m_pBackground, nullptr) == D3D_OK) {
    IDirect3DSurface9* copy = nullptr;
    if (m_pBackground->GetSurfaceLevel(0, &copy) == D3D_OK) {
      m_pDevice->StretchRect(back, nullptr, copy, nullptr, D3DTEXF_NONE);
      copy->Release();
    }
  }
  back->Release();
  g_nDialogScreenWidth = m_nWidth;
  g_nDialogScreenHeight = m_nHeight;
}

DialogPainter::~DialogPainter() {
  if (m_pFontTexture) m_pFontTexture->Release();
  if (m_pBackground) m_pBackground->Release();
  if (m_pSavedStates) m_pSavedStates->Release();
  ImGui::DestroyContext();
}

// Text input takes only printable ASCII, 0x20 to 0x7E. Control characters are left out because
// keys such as Backspace act through KeysDown, whose 512 entries set the bound on wParam.
void DialogPainter::KeyMessage(UINT message, WPARAM wParam) {
  ImGuiIO& io = ImGui::GetIO();
  if (message == WM_KEYDOWN && wParam < 512) io.KeysDown[wParam] = true;
  else if (message == WM_KEYUP && wParam < 512) io.KeysDown[wParam] = false;
  else if (message == WM_CHAR && wParam >= 0x20 && wParam < 0x7F) io.AddInputCharacter(static_cast<unsigned>(wParam));
}

// ImGui sees only the state left when the next frame starts, so a press and release stored between
// two frames would cancel out. The modal loop prevents this by ending a pass's mouse input at a
// button change.
void DialogPainter::MouseMessage(UINT message, LPARAM lParam) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)));
  if (message == WM_LBUTTONDOWN) io.MouseDown[0] = true;
  else if (message == WM_LBUTTONUP) io.MouseDown[0] = false;
}

// The returned reference stays valid while the painter lives: entries are not erased, and an
// unordered_map does not move them when it grows. Frame relies on this by holding a label across
// further calls.
const std::string& DialogPainter::Utf8(const std::string& big5) {
  auto it = m_Utf8.find(big5);
  if (it == m_Utf8.end()) it = m_Utf8.emplace(big5, DialogUtf8(big5)).first;
  return it->second;
}

// Has to run before NewFrame, since the atlas must not change during a frame. Two checks avoid a
// rebuild: the same texts as last time, or changed texts that bring no new character. Typing a
// digit into an edit box passes the first check but stops at the second.
void DialogPainter::EnsureFont(const DialogWindow* d) {
  // The texts of this frame, joined: the glyph set is looked at again only when they change.
  std::string texts = d->pResource->pszTitle ? d->pResource->pszTitle : "";
  for (const DialogControl& c : d->Controls) {
    texts += '\n' + c.Text;
    for (const std::string& item : c.Items) texts += '\t' + item;
  }
  if (m_bFontBuilt && texts == m_Texts) return;
  m_Texts = texts;
  // Starting from the old set means it only grows, so switching back to an earlier text needs no
  // rebuild.
  std::string glyphs = m_Glyphs;
  DialogAddGlyphs(&glyphs, Utf8(d->pResource->pszTitle ? d->pResource->pszTitle : ""));
  for (const DialogControl& c : d->Controls) {
    DialogAddGlyphs(&glyphs, Utf8(c.Text));
    for (const std::string& item : c.Items) DialogAddGlyphs(&glyphs, Utf8(item));
  }
  if (m_bFontBuilt && glyphs == m_Glyphs) return;
  m_Glyphs = glyphs;
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(m_Glyphs.c_str());
  static ImVector<ImWchar> ranges;  // the atlas reads them while it builds and after
  ranges.clear();
  builder.BuildRanges(&ranges);
  const DialogFontFile& font = DialogFont();
  if (!font.bytes.empty()) {
    ImFontConfig config;
    // The bytes belong to the static DialogFont; an atlas that owned them would free the vector's
    // memory in Clear.
    config.FontDataOwnedByAtlas = false;
    config.FontNo = font.nIndex;
    io.Fonts->AddFontFromMemoryTTF(const_cast<char*>(font.bytes.data()), static_cast<int>(font.bytes.size()),
                                   kDialogFontSize, &config, ranges.Data);
  } else {
    io.Fonts->AddFontDefault();
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // This call builds the atlas; the pixels stay the atlas's own memory.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // Set before the device check, so that a painter without a device does not rebuild the atlas
  // every frame.
  m_bFontBuilt = true;
  if (m_pFontTexture) m_pFontTexture->Release();
  m_pFontTexture = nullptr;
  if (!m_pDevice) return;
  // A managed texture can be locked and filled directly, which an ordinary default-pool texture
  // does not allow.
  if (m_pDevice->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                               &m_pFontTexture, nullptr) != D3D_OK)
    return;
  D3DLOCKED_RECT lr{};
  if (m_pFontTexture->LockRect(0, &lr, nullptr, 0) != D3D_OK) return;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by the pitch the device reports, which can be larger than w * 4.
    auto* row = reinterpret_cast<DWORD*>(static_cast<unsigned char*>(lr.pBits) + static_cast<std::ptrdiff_t>(y) * lr.Pitch);
    const unsigned char* src = pixels + static_cast<std::ptrdiff_t>(y) * w * 4;
    // ImGui's bytes come in the order R, G, B, A and are packed as ARGB: 10 20 30 FF (hex) becomes
    // 0xFF102030.
    for (int x = 0; x < w; ++x)
      row[x] = (DWORD{src[4 * x + 3]} << 24) | (DWORD{src[4 * x]} << 16) | (DWORD{src[4 * x + 1]} << 8) | src[4 * x + 2];
  }
  m_pFontTexture->UnlockRect(0);
  // ImGui copies this id into its draw commands, and Render casts it back to the texture to bind.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(m_pFontTexture));
}

// Changes are only recorded in *pCommands. The caller delivers them after this returns, so the
// dialog procedure does not run halfway through an ImGui frame.
void DialogPainter::Frame(DialogWindow* d, std::vector<std::pair<int, int>>* pCommands) {
  EnsureFont(d);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(m_nWidth), static_cast<float>(m_nHeight));
  // A fixed step keeps ImGui's timing independent of the real clock, so the same input gives the
  // same result when replayed.
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  const DialogResource& r = *d->pResource;
  const POINT origin = ClientOrigin(d);
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(origin.x), static_cast<float>(origin.y - kDialogTitleHeight)));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(r.cx), static_cast<float>(r.cy + kDialogTitleHeight)));
  // ImGui takes the window's identity from the part starting at "###", so a new title does not
  // make a new window.
  const std::string title = Utf8(r.pszTitle ? r.pszTitle : "") + "###dialog";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 base(static_cast<float>(origin.x), static_cast<float>(origin.y));
  for (std::size_t i = 0; i < d->Controls.size(); ++i) {
    DialogControl& c = d->Controls[i];
    // Hidden controls are skipped but still counted, so i remains the index into Controls that the
    // caller uses.
    if (c.dwState & kDialogHidden) continue;
    const std::string& label = Utf8(c.Text);
    // The index makes the ImGui id unique, so two buttons with the same text do not react as one.
    const std::string id = "##" + std::to_string(i);
    const float w = static_cast<float>(c.rc.right - c.rc.left);
    const float h = static_cast<float>(c.rc.bottom - c.rc.top);
    ImGui::SetCursorScreenPos(ImVec2(base.x + static_cast<float>(c.rc.left), base.y + static_cast<float>(c.rc.top)));
    const bool bDisabled = (c.dwState & kDialogDisabled) != 0;
    if (bDisabled) ImGui::BeginDisabled(true);
    ImGui::PushID(static_cast<int>(i));
    switch (c.nKind) {
      // Drawn straight into the draw list without an ImGui item, so it takes no input from the
      // controls inside it. The frame starts 8 pixels down: with a caption 16 pixels high, the
      // caption starts at the control's top and the line runs through its middle.
      case kDialogGroupBox: {
        const ImVec2 a(base.x + static_cast<float>(c.rc.left), base.y + static_cast<float>(c.rc.top) + 8);
        const ImVec2 b(base.x + static_cast<float>(c.rc.right), base.y + static_cast<float>(c.rc.bottom));
        draw->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border));
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        const ImVec2 t(a.x + 8, a.y - size.y / 2);
        // Covers the border behind the caption, so it has to come after the frame and before the
        // text.
        draw->AddRectFilled(ImVec2(t.x - 2, t.y), ImVec2(t.x + size.x + 2, t.y + size.y), ImGui::GetColorU32(ImGuiCol_WindowBg));
        draw->AddText(t, ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
        break;
      }
      case kDialogStatic: ImGui::TextUnformatted(label.c_str()); break;
      case kDialogCheckBox:
        // ImGui has already flipped bChecked when this returns true, so the procedure reads the
        // new state.
        if (ImGui::Checkbox((label + id).c_str(), &c.bChecked)) pCommands->emplace_back(static_cast<int>(i), BN_CLICKED);
        break;
      case kDialogButton:
        if (ImGui::Button((label + id).c_str(), ImVec2(w, h))) pCommands->emplace_back(static_cast<int>(i), BN_CLICKED);
        break;
      case kDialogEdit: {
        // InputText edits this UTF-8 copy, which holds up to 255 bytes. The Big5 text is replaced
        // only when ImGui reports an edit, so an untouched text is not converted back and forth.
        // Edits record no command.
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s", label.c_str());
        ImGui::SetNextItemWidth(w);
        const ImGuiInputTextFlags flags = (c.dwState & kDialogReadOnly) ? ImGuiInputTextFlags_ReadOnly : 0;
        if (ImGui::InputText(id.c_str(), buffer, sizeof buffer, flags)) c.Text = DialogBig5(buffer);
        break;
      }
      case kDialogDropList: {
        ImGui::SetNextItemWidth(w);
        // A selection outside the list, such as the initial -1, shows an empty box.
        const std::string preview =
            c.nSelection >= 0 && c.nSelection < static_cast<int>(c.Items.size()) ? Utf8(c.Items[c.nSelection]) : "";
        if (ImGui::BeginCombo(id.c_str(), preview.c_str())) {
          for (int k = 0; k < static_cast<int>(c.Items.size()); ++k) {
            // The suffix keeps equal item texts apart.
            const std::string item = Utf8(c.Items[k]) + "##" + std::to_string(k);
            // Picking the item that is already selected sends no notification.
            if (ImGui::Selectable(item.c_str(), k == c.nSelection) && k != c.nSelection) {
              c.nSelection = k;
              pCommands->emplace_back(static_cast<int>(i), CBN_SELCHANGE);
            }
          }
          ImGui::EndCombo();
        }
        break;
      }
      default: break;
    }
    ImGui::PopID();
    if (bDisabled) ImGui::EndDisabled();
  }
  ImGui::End();
  ImGui::Render();
  Render();
}

// Draws ImGui's triangles through the fixed-function pipeline and leaves the device's states as it
// found them. Creating the state block already captures the current states, so the first frame
// needs no Capture.
void DialogPainter::Render() {
  if (!m_pDevice) return;
  IDirect3DDevice9* dev = m_pDevice;
  // The game's states are kept in one state block made once and captured every frame.
  if (!m_pSavedStates) dev->CreateStateBlock(D3DSBT_ALL, &m_pSavedStates);
  else m_pSavedStates->Capture();
  dev->BeginScene();
  // Every frame starts again from the kept picture, so an open list or an earlier drawing of the
  // dialog leaves no trace.
  if (m_pBackground && m_bRestoreBackground) {
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK && m_pBackground->GetSurfaceLevel(0, &copy) == D3D_OK)
      dev->StretchRect(copy, nullptr, back, nullptr, D3DTEXF_NONE);
    if (copy) copy->Release();
    if (back) back->Release();
  }
  const D3DVIEWPORT9 vp = {0, 0, static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 0.0f, 1.0f};
  dev->SetViewport(&vp);
  dev->SetPixelShader(nullptr);
  dev->SetVertexShader(nullptr);
  dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_ZENABLE, FALSE);
  dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  dev->SetRenderState(D3DRS_FOGENABLE, FALSE);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  dev->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  // Texture times vertex colour, for both colour and alpha: glyphs take their shape from the
  // atlas, and plain shapes sample a white spot in it. Stage 1 is switched off so that a second
  // texture the game left bound has no effect.
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  dev->SetFVF(kDialogFvf);
  const ImDrawData* data = ImGui::GetDrawData();
  std::vector<DialogVertex> vertices;
  for (int n = 0; data && n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    vertices.resize(static_cast<std::size_t>(list->VtxBuffer.Size));
    for (int k = 0; k < list->VtxBuffer.Size; ++k) {
      const ImDrawVert& v = list->VtxBuffer[k];
      vertices[static_cast<std::size_t>(k)] = {v.pos.x, v.pos.y, 0.0f, 1.0f, DialogArgb(v.col), v.uv.x, v.uv.y};
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      const RECT clip = {static_cast<LONG>(cmd.ClipRect.x), static_cast<LONG>(cmd.ClipRect.y),
                         static_cast<LONG>(cmd.ClipRect.z), static_cast<LONG>(cmd.ClipRect.w)};
      // An empty clip rectangle would show nothing, so its command is skipped.
      if (clip.right <= clip.left || clip.bottom <= clip.top) continue;
      dev->SetScissorRect(&clip);
      dev->SetTexture(0, static_cast<IDirect3DBaseTexture9*>(static_cast<IDirect3DTexture9*>(cmd.TextureId)));
      // The user-pointer draw takes no base vertex, so VtxOffset and IdxOffset are added to the
      // pointers instead. A rectangle of 6 indices gives 6 / 3 = 2 triangles.
      dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(list->VtxBuffer.Size), cmd.ElemCount / 3,
                                  list->IdxBuffer.Data + cmd.IdxOffset, D3DFMT_INDEX16,
                                  vertices.data() + cmd.VtxOffset, sizeof(DialogVertex));
    }
  }
  dev->SetTexture(0, nullptr);
  dev->EndScene();
  // Must follow the last draw, as it puts back every state changed above.
  if (m_pSavedStates) m_pSavedStates->Apply();
}

// Kept apart from Frame so that the modal loop can call its frame hook on the finished picture
// before it is shown.
void DialogPainter::Present() {
  if (m_pDevice) m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
