// The element vocabulary of the dialog layouts (elements, their states, text attributes and
// animations), the controls' motions and their 3D views.
#include <xercesc/dom/DOMNode.hpp>

#include <climits>
#include <cstdint>
#include <cstdio>

#include "game/core/game_state.h"
#include "game/gui/layout/dialog_reader_text.h"
#include "game/gui/layout/dialog_xml_reader.h"
#include "game/gui/menu/menu_gui_control.h"

using xercesc::DOMNode;

namespace {

// The words of "State", by element state; the hidden state (4) has none.
struct ElementStateWord {
  const char* pszWord;
  int nState;
};
constexpr ElementStateWord kElementStateWords[] = {
    {"Normal", MENU_STATE_NORMAL}, {"Disable", MENU_STATE_DISABLED}, {"Over", MENU_STATE_MOUSEOVER},
    {"Press", MENU_STATE_PRESSED}, {"Lock", MENU_STATE_LOCKED},
};

// -1 for a word that names no state.
int ElementStateOf(const std::string& word) {
  // The comparison is exact, so "normal" names no state although many attribute names in these
  // layouts are matched in any case.
  for (const ElementStateWord& entry : kElementStateWords)
    if (word == entry.pszWord) return entry.nState;
  return -1;
}

// Bit positions of the colour components in 0xAARRGGBB.
constexpr int kRedShift = 16, kGreenShift = 8, kBlueShift = 0, kAlphaShift = 24;

// The component's byte is cleared and the value shifted in without clamping: the layouts rely
// on values outside 0..255 spilling into the neighbouring bytes (bits above 31 are lost).
void MergeColorComponent(D3DCOLOR& color, int nValue, int nShift) {
  // With 0xFF000000, a green of 300 (0x12C) shifts to 0x12C00 and gives 0xFF012C00: green 0x2C,
  // and a 1 in the red byte. A red merged afterwards clears that 1, while one merged before keeps
  // its bits and has the 1 ORed in, so the order of the attributes matters once a value spills. A
  // negative value sets high bits: a red of -1 also turns alpha to 0xFF.
  color = (color & ~(0xFFu << nShift)) | (static_cast<uint32_t>(nValue) << nShift);
}

// Red, green and blue of an interface colour word (0x00BBGGRR), alpha kept.
void ApplyInterfaceColor(D3DCOLOR& color, int nChoice) {
  // Every choice other than 1 reads the second colour, so callers test the choice with
  // IsInterfaceColorChoice first.
  const uint32_t c = static_cast<uint32_t>(nChoice == 1 ? g_GameState.TextColor1 : g_GameState.TextColor2);
  // Red and blue trade places between the two layouts: the word 0x00112233 has red 0x33, green
  // 0x22 and blue 0x11, and a colour with alpha 0x80 becomes 0x80332211.
  color = (color & 0xFF000000u) | ((c & 0xFFu) << kRedShift) | (((c >> 8) & 0xFFu) << kGreenShift) |
          (((c >> 16) & 0xFFu) << kBlueShift);
}

bool IsInterfaceColorChoice(int nChoice) { return nChoice == 1 || nChoice == 2; }

// Cells along one side of an animation grid: 1 / size truncated. Sizes outside (0, 1] would
// give no cell or more than fit, and the animation step divides by the count: they give one.
int GridCellsFor(float fSize) {
  // Written as a negated range so that a NaN, which fails both comparisons, also gives one cell.
  if (!(fSize > 0.0f && fSize <= 1.0f)) return 1;
  const double cells = 1.0 / static_cast<double>(fSize);
  // A size of 0.25 gives 4 cells and 0.3 gives 3. The division is done in double and nothing
  // rounds up, so a float 0.1, stored as slightly more than a tenth, gives 9. The INT_MAX test
  // keeps a tiny size from overflowing the conversion to int, which would be undefined.
  return cells >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(cells);
}

// The three coordinates "X", "Y", "Z" of a node as floats, each left as it was when absent.
void ReadXYZ(const XMLReader& reader, const DOMNode* pNode, float (&xyz)[3]) {
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(reader, pAttribute);
    // Names match in upper case only; -1 marks an attribute that is no coordinate and is passed
    // over.
    const int i = name == "X" ? 0 : name == "Y" ? 1 : name == "Z" ? 2 : -1;
    if (i >= 0) xyz[i] = XMLTextToFloat(LayoutValue(reader, pAttribute));
  });
}

}  // namespace

// ---- Elements ----

void DialogXMLReader::ReadElement(const DOMNode* pNode, MenuGUIElement* pElement) {
  if (!pNode || !pElement) return;
  // The attributes are read before the children because "Customize" sets m_nColorSet, which
  // ReadElementState consults when it reaches a state's "Color". In the other order the states
  // would be coloured from the earlier value.
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(*this, pAttribute);
    if (name == "Name")
      pElement->SetName(CutLayoutText(LayoutValue(*this, pAttribute)).c_str());
    else if (XMLNameEqualsAnyCase(name, "Customize"))
      pElement->m_nColorSet = XMLTextToInt(LayoutValue(*this, pAttribute));
  });
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    const std::string name = LayoutName(*this, pChild);
    if (name == "Image") {
      // The name is cut to the buffer and always terminated. Passing it through "%s" keeps a
      // percent sign in a file name from acting as a format.
      std::snprintf(pElement->m_szImage, sizeof pElement->m_szImage, "%s",
                    CutLayoutText(LayoutText(*this, pChild)).c_str());
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        if (LayoutName(*this, pAttribute) == "Count")
          pElement->m_nFrames = XMLTextToInt(LayoutValue(*this, pAttribute));
      });
    } else if (name == "Size") {
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        const std::string attribute = LayoutName(*this, pAttribute);
        if (attribute == "Width")
          pElement->m_nWidth = XMLTextToInt(LayoutValue(*this, pAttribute));
        else if (attribute == "Height")
          pElement->m_nHeight = XMLTextToInt(LayoutValue(*this, pAttribute));
      });
    } else if (name == "State") {
      // Each "Name" naming a state reads the children for it; other names are skipped.
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        // This return leaves the lambda for one attribute only; the walk over the others goes on.
        if (LayoutName(*this, pAttribute) != "Name") return;
        const int nState = ElementStateOf(LayoutValue(*this, pAttribute));
        if (nState >= 0) ReadElementState(pChild, pElement, nState);
      });
    } else if (name == "Text") {
      pElement->SetText(CutLayoutText(LayoutText(*this, pChild)).c_str());
    } else if (name == "Order") {
      pElement->m_fDepthOffset = XMLTextToFloat(LayoutText(*this, pChild));
    } else if (name == "MultiLine") {
      // The line length and the line step are the element's box words.
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        const std::string attribute = LayoutName(*this, pAttribute);
        if (attribute == "LenCount")
          pElement->m_nBoxWidth = XMLTextToInt(LayoutValue(*this, pAttribute));
        else if (attribute == "LenStep")
          pElement->m_nBoxHeight = XMLTextToInt(LayoutValue(*this, pAttribute));
      });
    }
  });
}

void DialogXMLReader::ReadColor(const DOMNode* pNode, D3DCOLOR& color, bool bTextColor) const {
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(*this, pAttribute);
    // Stays -1 for a name that is no component, which then changes nothing. For text colours that
    // includes "A", so their alpha keeps the value it had before the read. Components the node
    // does not mention are likewise kept.
    int nShift = -1;
    // The text colours take their red in any case, green and blue only as written.
    if (bTextColor ? XMLNameEqualsAnyCase(name, "R") : name == "R")
      nShift = kRedShift;
    else if (name == "G")
      nShift = kGreenShift;
    else if (name == "B")
      nShift = kBlueShift;
    else if (!bTextColor && name == "A")
      nShift = kAlphaShift;
    if (nShift >= 0) MergeColorComponent(color, XMLTextToInt(LayoutValue(*this, pAttribute)), nShift);
  });
}

void DialogXMLReader::ReadElementState(const DOMNode* pNode, MenuGUIElement* pElement, int nState) {
  // nState indexes the element's per-state arrays below without further checks, so an out-of-range
  // state has to stop here.
  if (!pNode || !pElement || nState < 0 || nState >= MENU_STATE_COUNT) return;
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    const std::string name = LayoutName(*this, pChild);
    if (name == "pos") {
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        const std::string attribute = LayoutName(*this, pAttribute);
        if (attribute == "X")
          pElement->m_fOffsetX[nState] = static_cast<float>(XMLTextToInt(LayoutValue(*this, pAttribute)));
        else if (attribute == "Y")
          pElement->m_fOffsetY[nState] = static_cast<float>(XMLTextToInt(LayoutValue(*this, pAttribute)));
      });
    } else if (name == "UV") {
      // The order is the index order of m_StateRect: "left" goes to 0, "top" to 1, "right" to 2
      // and "bottom" to 3. A side that is absent keeps its value.
      static const char* const kSides[] = {"left", "top", "right", "bottom"};
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        const std::string attribute = LayoutName(*this, pAttribute);
        for (int i = 0; i < 4; ++i)
          if (attribute == kSides[i])
            pElement->m_StateRect[nState][i] = XMLTextToDouble(LayoutValue(*this, pAttribute));
      });
    } else if (name == "Color") {
      D3DCOLOR& color = pElement->m_ImageColor.States[nState];
      // The file's colour is merged first and the interface colour laid over it, so the file
      // decides the alpha and the interface colour the rest. An "A" of 128 with an interface
      // colour ends as 0x80 followed by the interface red, green and blue; in the reverse order
      // the file's own components would win.
      ReadColor(pChild, color, false);
      // A "Color" without attributes leaves the state's colour alone and takes no interface colour
      // either. The return ends this child only, not the state.
      if (!HasXMLAttributes(pChild)) return;
      // The owner's choice is tried first, and the element's own counts only when the owner's is
      // neither 1 nor 2. An element without an owner acts as if the owner's choice were 0, so the
      // owner has to be attached before its states are read for its choice to apply.
      const int nControlChoice = pElement->m_pOwner ? pElement->m_pOwner->GetColorSet() : 0;
      if (IsInterfaceColorChoice(nControlChoice))
        ApplyInterfaceColor(color, nControlChoice);
      else if (IsInterfaceColorChoice(pElement->m_nColorSet))
        ApplyInterfaceColor(color, pElement->m_nColorSet);
    } else if (name == "TextID") {
      pElement->SetTextID(nState, XMLTextToInt(LayoutText(*this, pChild)));
    } else if (XMLNameEqualsAnyCase(name, "TextAttribute")) {
      ReadTextAttribute(pChild, pElement, nState);
    } else if (XMLNameEqualsAnyCase(name, "Animation")) {
      ReadAnimation(pChild, pElement, nState);
    }
  });
}

void DialogXMLReader::ReadTextAttribute(const DOMNode* pNode, MenuGUIElement* pElement, int nState) {
  if (!pNode || !pElement || nState < 0 || nState >= MENU_STATE_COUNT) return;
  // A reference into the element, so an attribute that is absent leaves that part of the state's
  // style as it was. "Effect" is read as a signed number and reinterpreted as flag bits: -1 sets
  // all 32.
  TextStyleRecord& style = pElement->m_TextStyle[nState];
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(*this, pAttribute);
    if (XMLNameEqualsAnyCase(name, "Font"))
      style.nFont = XMLTextToInt(LayoutValue(*this, pAttribute));
    else if (XMLNameEqualsAnyCase(name, "Effect"))
      style.dwFlags = static_cast<uint32_t>(XMLTextToInt(LayoutValue(*this, pAttribute)));
    else if (XMLNameEqualsAnyCase(name, "Space"))
      style.nSpacing = XMLTextToInt(LayoutValue(*this, pAttribute));
  });
  // "FGColor" fills the text colour and "BGColor" the shadow colour of the same state. Both pass
  // true to ReadColor, which ignores alpha.
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    const std::string name = LayoutName(*this, pChild);
    if (XMLNameEqualsAnyCase(name, "FGColor"))
      ReadColor(pChild, pElement->m_TextColor.States[nState], true);
    else if (XMLNameEqualsAnyCase(name, "BGColor"))
      ReadColor(pChild, pElement->m_ShadowColor.States[nState], true);
  });
}

void DialogXMLReader::ReadAnimation(const DOMNode* pNode, MenuGUIElement* pElement, int nState) {
  if (!pNode || !pElement || nState < 0 || nState >= MENU_STATE_COUNT) return;
  // An element holds one animation, not one per state. When a second state has an "Animation" too,
  // the last one read sets m_nAnimState, and settings it does not mention stay as the earlier one
  // left them.
  pElement->m_bAnimated = 1;
  pElement->m_nAnimState = nState;
  ForEachXMLAttribute(pNode, [&](const DOMNode* pAttribute) {
    const std::string name = LayoutName(*this, pAttribute);
    const std::string value = LayoutValue(*this, pAttribute);
    // Every type other than "LOOP" (in any case) selects mode 1; with no "Type" at all the mode is
    // left unchanged.
    if (XMLNameEqualsAnyCase(name, "Type"))
      pElement->m_nAnimMode = XMLNameEqualsAnyCase(value, "LOOP") ? 2 : 1;
    else if (XMLNameEqualsAnyCase(name, "Count"))
      pElement->m_nAnimFrames = XMLTextToInt(value);
    else if (XMLNameEqualsAnyCase(name, "Delay"))
      pElement->m_nFrameDelay = XMLTextToInt(value);
  });
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    if (!XMLNameEqualsAnyCase(LayoutName(*this, pChild), "GridSize")) return;
    ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
      const std::string name = LayoutName(*this, pAttribute);
      if (XMLNameEqualsAnyCase(name, "Width")) {
        pElement->m_fCellWidth = XMLTextToFloat(LayoutValue(*this, pAttribute));
        // The cell size is stored as written, even when GridCellsFor rejects it. A width of 0.25
        // and a height of 0.5 make 4 columns and 2 rows; a width of 0 is kept as 0 with 1 column.
        pElement->m_nColumns = GridCellsFor(pElement->m_fCellWidth);
      } else if (XMLNameEqualsAnyCase(name, "Height")) {
        pElement->m_fCellHeight = XMLTextToFloat(LayoutValue(*this, pAttribute));
        pElement->m_nRows = GridCellsFor(pElement->m_fCellHeight);
      }
    });
  });
}

// ---- Motions ----

void DialogXMLReader::ReadMotion(const DOMNode* pNode, MenuGUIControl* pControl, int bAppear) {
  if (!pNode || !pControl) return;
  static const struct {
    const char* pszWord;
    uint32_t dwFlag;
  } kMotionKinds[] = {{"Fade", MENU_FADE_ALPHA}, {"Left", MENU_FADE_LEFT}, {"Right", MENU_FADE_RIGHT},
                      {"Up", MENU_FADE_UP},      {"Down", MENU_FADE_DOWN}};
  // Each control keeps two motions: kind 0 for a nonzero bAppear and kind 1 for zero.
  const int nKind = bAppear ? 0 : 1;
  MenuGUIMotion motion;
  // The present settings are fetched first so that a missing "Start" or "End" keeps its value when
  // the whole record is written back.
  pControl->GetMotionParams(nKind, &motion);
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    const std::string name = LayoutName(*this, pChild);
    if (name == "Type") {
      const std::string text = LayoutText(*this, pChild);
      // Flags are only added. Two "Type" children "Fade" and "Left" give a motion with both flags,
      // flags the control already had stay set, and an unknown word adds nothing.
      for (const auto& kind : kMotionKinds)
        if (text == kind.pszWord) motion.dwFlags |= kind.dwFlag;
    } else if (name == "Start") {
      motion.nStartOffset = XMLTextToInt(LayoutText(*this, pChild));
    } else if (name == "End") {
      motion.nEndOffset = XMLTextToInt(LayoutText(*this, pChild));
    }
  });
  // motion is a local copy, so none of the above reaches the control without this call.
  pControl->SetMotionParams(nKind, &motion);
}

// ---- 3D views ----

void DialogXMLReader::ReadViewPort(const DOMNode* pNode, MenuGUIControl* pControl) {
  if (!pNode || !pControl) return;
  // Unlike the motion this is a reference into the control: each value takes effect as it is read,
  // with no write-back.
  MenuGUIView& view = pControl->GetView();
  ForEachXMLChildElement(pNode, [&](const DOMNode* pChild) {
    const std::string name = LayoutName(*this, pChild);
    if (name == "Camera") {
      // The camera's own attributes are its position; the "Face" and "Up" vectors come from
      // children nested inside it.
      ReadXYZ(*this, pChild, view.fCamera);
      ForEachXMLChildElement(pChild, [&](const DOMNode* pPart) {
        const std::string part = LayoutName(*this, pPart);
        if (part == "Face")
          ReadXYZ(*this, pPart, view.fFace);
        else if (part == "Up")
          ReadXYZ(*this, pPart, view.fUp);
      });
    } else if (XMLNameEqualsAnyCase(name, "Skip")) {
      view.fSkip = XMLTextToFloat(LayoutText(*this, pChild));
    } else if (name == "Color") {
      ForEachXMLAttribute(pChild, [&](const DOMNode* pAttribute) {
        const std::string attribute = LayoutName(*this, pAttribute);
        // The components are stored as floats in the order R, G, B, A, with no scaling or clamping
        // here.
        const int i = attribute == "R" ? 0 : attribute == "G" ? 1 : attribute == "B" ? 2 : attribute == "A" ? 3 : -1;
        if (i >= 0) view.fColor[i] = XMLTextToFloat(LayoutValue(*this, pAttribute));
      });
    } else if (XMLNameEqualsAnyCase(name, "CharPos")) {
      // Slots are numbered 1..9 in the file; other numbers skip the element.
      const int nSlot = XMLTextToInt(LayoutText(*this, pChild));
      // The element's text is the slot and its attributes are the position: text "3" with X 1.5
      // sets Dolls[2].fPosition[0] to 1.5. The check keeps the index inside the array.
      if (nSlot >= 1 && nSlot <= kMenuDollSlots) ReadXYZ(*this, pChild, view.Dolls[nSlot - 1].fPosition);
    }
  });
}
