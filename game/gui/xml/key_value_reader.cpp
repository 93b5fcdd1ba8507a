#include "game/gui/xml/key_value_reader.h"

#include <climits>
#include <cstdio>
#include <iterator>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "game/gui/xml/xml_attributes.h"
#include "platform/win32/win_path.h"

namespace {

// A file in text mode as the game reads and writes its files: a CR LF pair reads as "\n",
// "\n" goes out as CR LF, and a flush of the stream flushes the file.
class TextModeFileBuffer : public std::streambuf {
 public:
  explicit TextModeFileBuffer(FILE* file) : m_pFile(file) {}

 protected:
  int_type underflow() override {
    int c = std::fgetc(m_pFile);
    if (c == '\r') {
      const int next = std::fgetc(m_pFile);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, m_pFile);
    }
    if (c == EOF) return traits_type::eof();
    m_cRead = static_cast<char>(c);
    setg(&m_cRead, &m_cRead, &m_cRead + 1);
    return traits_type::to_int_type(m_cRead);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (c == '\n' && std::fputc('\r', m_pFile) == EOF) return traits_type::eof();
    return std::fputc(c, m_pFile) == EOF ? traits_type::eof() : c;
  }
  int sync() override { return std::fflush(m_pFile) == 0 ? 0 : -1; }

 private:
  FILE* m_pFile;
  char m_cRead = 0;
};

}  // namespace

void KeyValueReader::LoadFile(const char* path) {
  FILE* file = path ? Win32Fopen(path, "rb") : nullptr;
  if (!file) return;
  TextModeFileBuffer buffer(file);
  std::istream in(&buffer);
  ReadStream(in);
  std::fclose(file);
}

void KeyValueReader::ReadStream(std::istream& in) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ParseText(text.data(), text.size());
}

void KeyValueReader::ParseBuffer(const char* bytes, std::size_t count) {
  if (bytes && count > 0) ParseText(bytes, count);
}

void KeyValueReader::KeyHandler::StartElement(const std::string& name, const std::string& attributes) {
  m_Reader.m_Tree.StartElement(name, attributes);
  if (m_Open.empty()) {
    m_Open.push_back({name, true, {}});
    return;
  }
  Open& parent = m_Open.back();
  const bool reached = parent.started.insert(name).second && parent.reached;
  m_Open.push_back({name, reached, {}});
}

void KeyValueReader::KeyHandler::ValueElement(const std::string& name, const std::string& text,
                                              const std::string& attributes) {
  m_Reader.m_Tree.ValueElement(name, text, attributes);
  if (m_Open.empty() || !m_Open.back().reached) return;
  XMLPath path;
  for (const Open& open : m_Open) path.push_back(open.name);
  path.push_back(name);
  m_Reader.m_FirstLeaves.emplace(std::move(path), attributes);  // a later sibling does not replace it
}

void KeyValueReader::KeyHandler::EndElement(const std::string& name, const std::string& attributes) {
  m_Reader.m_Tree.EndElement(name, attributes);
  if (!m_Open.empty()) m_Open.pop_back();
}

void KeyValueReader::ParseText(const char* bytes, std::size_t count) {
  m_Tree.Clear();
  m_FirstLeaves.clear();
  KeyHandler handler(*this);
  m_Document.SetHandler(&handler);
  // Texts past the parser's 32-bit lengths are not small XML files: the tree stays empty.
  if (count <= static_cast<std::size_t>(INT_MAX)) m_Document.Parse(bytes, static_cast<int>(count));
  m_Document.SetHandler(&m_Tree);
}

void KeyValueReader::SaveFile(const char* path) const {
  FILE* file = path ? Win32Fopen(path, "wb") : nullptr;
  if (!file) return;
  TextModeFileBuffer buffer(file);
  std::ostream out(&buffer);
  m_Tree.Write(out);
  std::fclose(file);
}

bool KeyValueReader::Compare(const KeyValueReader& other, const char* keyPath) const {
  XMLPath path;
  SplitString(keyPath, &path);
  return m_Tree.Compare(other.m_Tree, path);
}

bool KeyValueReader::FindKey(const char* key, std::string* text) const {
  XMLPath path;
  SplitString(key, &path);
  if (path.size() < 2) return false;
  const std::string attribute = std::move(path.back());
  path.pop_back();
  if (const XMLNode* node = m_Tree.GetChild(path)) return FindXMLAttribute(node->GetAttributes(), attribute, text);
  // An element without child elements is a value of its parent in the tree.
  if (path.size() < 2) return false;
  const std::string leaf = std::move(path.back());
  path.pop_back();
  const XMLNode* parent = m_Tree.GetChild(path);
  std::string attributes;
  if (!parent || !parent->GetValue(leaf, nullptr, &attributes)) return false;
  // Of leaf siblings sharing the name, the first is the one keys reach.
  path.push_back(leaf);
  if (const auto first = m_FirstLeaves.find(path); first != m_FirstLeaves.end()) attributes = first->second;
  return FindXMLAttribute(attributes, attribute, text);
}

namespace {

// One number read from the text as from a fresh text stream; false when none could be read.
template <class T>
bool ExtractNumber(const std::string& text, T* value) {
  std::istringstream in(text);
  T number{};
  if (!(in >> number)) return false;
  *value = number;
  return true;
}

}  // namespace

bool KeyValueReader::GetInt(const char* key, std::int32_t* value, std::int32_t defaultValue) const {
  std::string text;
  if (FindKey(key, &text) && ExtractNumber(text, value)) return true;
  *value = defaultValue;
  return false;
}

bool KeyValueReader::GetFloat(const char* key, float* value, float defaultValue) const {
  std::string text;
  if (FindKey(key, &text) && ExtractNumber(text, value)) return true;
  *value = defaultValue;
  return false;
}

bool KeyValueReader::GetString(const char* key, std::string* value, std::string defaultValue) const {
  if (FindKey(key, value)) return true;
  *value = std::move(defaultValue);
  return false;
}
