#include "launcher/ui/skin_reader.h"

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/win32/win_path.h"

using namespace xercesc;

namespace {

// The target of the parse in progress; the element callback is a plain function.
const CSkinTarget* g_pSkinTarget = nullptr;

// A skin bigger than this is not a skin.
constexpr long kMaxSkinBytes = 4 * 1024 * 1024;

bool NameIs(const XMLCh* name, const char16_t* expected) { return XMLString::compareIStringASCII(name, expected) == 0; }

std::string Utf8(const XMLCh* text) {
  if (text == nullptr) return {};
  TranscodeToStr utf8(text, "UTF-8");
  return reinterpret_cast<const char*>(utf8.str());
}

// X, Y, Width and Height applied in tag order: a size extends from the edge set so far.
void ApplyArea(RECT& rect, AttributeList& attributes) {
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
    const XMLCh* name = attributes.getName(i);
    const int value = SkinNumber(Utf8(attributes.getValue(i)));
    if (NameIs(name, u"X")) rect.left = value;
    else if (NameIs(name, u"Y")) rect.top = value;
    else if (NameIs(name, u"Width")) rect.right = rect.left + value;
    else if (NameIs(name, u"Height")) rect.bottom = rect.top + value;
  }
}

void AddButton(const CSkinTarget& target, AttributeList& attributes) {
  std::string nameId, images[4];
  int x = 0, y = 0, width = 0, height = 0;
  static const char16_t* const kImageNames[4] = {u"Normal", u"Focus", u"Down", u"Disable"};
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
    const XMLCh* name = attributes.getName(i);
    const std::string value = Utf8(attributes.getValue(i));
    if (NameIs(name, u"NameID")) nameId = value;
    else if (NameIs(name, u"X")) x = SkinNumber(value);
    else if (NameIs(name, u"Y")) y = SkinNumber(value);
    else if (NameIs(name, u"Width")) width = SkinNumber(value);
    else if (NameIs(name, u"Height")) height = SkinNumber(value);
    for (int s = 0; s < 4; ++s)
      if (NameIs(name, kImageNames[s])) images[s] = value;
  }
  if (target.pButtons == nullptr) return;
  const RECT rect = {x, y, x + width, y + height};
  auto* button = new CSkinButton(target.pOwner, rect, nameId.c_str());
  button->SetImageFiles(images[0].c_str(), images[1].c_str(), images[2].c_str(), images[3].c_str());
  target.pButtons->AddButton(button);
}

}  // namespace

int SkinNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
  if (negative) value = -value;
  return static_cast<int>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
}

void OnSkinElement(const XMLCh* name, AttributeList& attributes) {
  const CSkinTarget* target = g_pSkinTarget;
  if (name == nullptr || target == nullptr || target->pFace == nullptr) return;
  CSkinFace& face = *target->pFace;
  if (NameIs(name, u"BackImage")) {
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
      const XMLCh* attribute = attributes.getName(i);
      const std::string value = Utf8(attributes.getValue(i));
      if (NameIs(attribute, u"Image")) face.strBackImage = value;
      else if (NameIs(attribute, u"Width")) face.nBackWidth = SkinNumber(value);
      else if (NameIs(attribute, u"Height")) face.nBackHeight = SkinNumber(value);
    }
  } else if (NameIs(name, u"Home")) {
    // The skins name the attribute in different ways; the last one is the address.
    if (attributes.getLength() > 0) face.strHomeUrl = Utf8(attributes.getValue(attributes.getLength() - 1));
  } else if (NameIs(name, u"HomepageArea")) {
    ApplyArea(face.rcHomepage, attributes);
  } else if (NameIs(name, u"VersionArea")) {
    ApplyArea(face.rcVersion, attributes);
  } else if (NameIs(name, u"PostMsgArea")) {
    ApplyArea(face.rcPostMsg, attributes);
  } else if (NameIs(name, u"Btn")) {
    AddButton(*target, attributes);
  }
}

int ParseSkin(const unsigned char* bytes, std::size_t size, const char* bufferId, const CSkinTarget& target) {
  CSkinXmlReader reader;
  if (reader.GetHandler() == nullptr) return 0;
  reader.GetHandler()->SetElementCallback(OnSkinElement);
  g_pSkinTarget = &target;
  reader.ParseBuffer(bytes, size, bufferId);
  g_pSkinTarget = nullptr;
  return 1;
}

int LoadSkinFile(const char* winPath, const CSkinTarget& target) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(Win32Fopen(winPath, "rb"), std::fclose);
  if (!file) return 0;
  std::vector<unsigned char> bytes;
  unsigned char block[16384];
  for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
    bytes.insert(bytes.end(), block, block + n);
    if (bytes.size() > kMaxSkinBytes) return 0;
  }
  return ParseSkin(bytes.data(), bytes.size(), "Face", target);
}
