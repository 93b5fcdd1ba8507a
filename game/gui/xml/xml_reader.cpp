#include "game/gui/xml/xml_reader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/parsers/DOMLSParserImpl.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <vector>

#include "game/gui/xml/xml_dom.h"
#include "game/gui/xml/xml_parse_memory.h"
#include "platform/win32/win_memory_file.h"
#include "platform/win32/win_path.h"

namespace {

// More expansions than any layout needs, few enough that nested entities cannot blow up.
constexpr XMLSize_t kXMLEntityExpansionLimit = 1000;
const XMLByte kXMLNoBytes[] = {0};
// About how many bytes of a layout file hold one element with attributes (the game's dialog
// layouts have some 100): a guess that sizes the attribute-order table before a parse.
constexpr std::size_t kXMLBytesPerElement = 96;
// How much parsed XML may wait ahead of its readers (BeginXMLParsesAhead).
constexpr std::size_t kXMLAheadBytes = std::size_t{2} << 20;

// The whole of an open file, which it closes; false when there is none or it cannot be read.
bool ReadXMLStream(FILE* f, std::vector<XMLByte>& bytes) {
  if (!f) return false;
  // Room for the whole file at once: a buffer grown chunk by chunk copies itself and touches
  // fresh pages at each step, which costs several times the read.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long nSize = std::ftell(f);
    if (nSize > 0) bytes.reserve(static_cast<std::size_t>(nSize));
    std::rewind(f);
  }
  bool bOk = true;
  XMLByte chunk[16384];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof(chunk), f);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < sizeof(chunk)) {
      bOk = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  return bOk;
}

// The whole file, found through the path resolver; false when it cannot be read.
bool ReadXMLFile(const char* pszPath, std::vector<XMLByte>& bytes) {
  return ReadXMLStream(pszPath ? Win32Fopen(pszPath, "rb") : nullptr, bytes);
}

void DumpLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

inline namespace game_xml {

// What keeps the DOM parser within the file's own bytes besides the parser's switches (no
// validation, which would need the external DTD; no external DTD; no default resolution):
// every external entity reads as an empty text, entity expansion is bounded, and a fatal error
// is remembered so that ParseFile refuses the document instead of handing on what was built
// before the error.
class XMLParserGuard : public xercesc::DOMLSResourceResolver, public xercesc::DOMErrorHandler {
 public:
  XMLParserGuard() { m_Security.setEntityExpansionLimit(kXMLEntityExpansionLimit); }

  xercesc::DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh* pSystemId,
                              const XMLCh*) override {
    static const XMLCh kNoName[] = {xercesc::chNull};
    auto* pEmpty = new xercesc::MemBufInputSource(kXMLNoBytes, 0, pSystemId ? pSystemId : kNoName, false);
    return new xercesc::Wrapper4InputSource(pEmpty);
  }

  bool handleError(const xercesc::DOMError& error) override {
    if (error.getSeverity() != xercesc::DOMError::DOM_SEVERITY_FATAL_ERROR) return true;
    m_bFatal = true;
    return false;
  }

  xercesc::SecurityManager m_Security;
  bool m_bFatal = false;
};

// Xerces' DOM parser, which also records each element's attributes in the order the file writes
// them (ForEachXMLAttribute walks that order; the DOM's own map is sorted by name). The lists
// belong to the parser and are dropped before the document they describe is freed (the next
// parse or the parser's end).
class XMLOrderedDOMParser : public xercesc::DOMLSParserImpl {
 public:
  using DOMLSParserImpl::DOMLSParserImpl;
  ~XMLOrderedDOMParser() override { ForgetAttributeOrders(); }

  // Forgets the orders of the last document; nExpected is a guess of how many the next one
  // brings, for which room is made at once.
  void ForgetAttributeOrders(std::size_t nExpected = 0) {
    m_Table.Clear();
    m_Orders.clear();
    m_Table.Reserve(nExpected);
  }

  // Puts the parser's attribute orders into the lookup (GetXMLAttributeOrder) or takes them out.
  void ListOrders(bool bListed) {
    if (bListed)
      m_Table.List();
    else
      m_Table.Unlist();
  }

  void startDocument() override {
    ForgetAttributeOrders();
    DOMLSParserImpl::startDocument();
  }

  void startElement(const xercesc::XMLElementDecl& decl, const unsigned int nURI, const XMLCh* const pPrefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, const XMLSize_t nCount,
                    const bool bEmpty, const bool bRoot) override {
    m_pCreated = nullptr;
    DOMLSParserImpl::startElement(decl, nURI, pPrefix, attributes, nCount, bEmpty, bRoot);
    xercesc::DOMElement* pElement = m_pCreated;
    const xercesc::DOMNamedNodeMap* pMap = pElement ? pElement->getAttributes() : nullptr;
    if (!pMap || pMap->getLength() == 0) return;
    XMLAttributeOrder& order = m_Orders.emplace_back();
    order.reserve(pMap->getLength());
    for (XMLSize_t i = 0; i < nCount; ++i)
      if (const xercesc::DOMNode* pAttribute = pElement->getAttributeNode(attributes.elementAt(i)->getQName()))
        order.push_back(pAttribute);
    // Attributes that the scanner did not list (defaults the DOM adds itself) follow in map order.
    if (order.size() != pMap->getLength()) {
      const std::unordered_set<const xercesc::DOMNode*> listed(order.begin(), order.end());
      for (XMLSize_t i = 0; i < pMap->getLength(); ++i)
        if (!listed.count(pMap->item(i))) order.push_back(pMap->item(i));
    }
    m_Table.Add(pElement, &order);
  }

 protected:
  xercesc::DOMElement* createElement(const XMLCh* pName) override {
    return m_pCreated = DOMLSParserImpl::createElement(pName);
  }
  xercesc::DOMElement* createElementNS(const XMLCh* pURI, const XMLCh* pPrefix, const XMLCh* pLocalName,
                                       const XMLCh* pQName) override {
    return m_pCreated = DOMLSParserImpl::createElementNS(pURI, pPrefix, pLocalName, pQName);
  }

 private:
  xercesc::DOMElement* m_pCreated = nullptr;
  std::deque<XMLAttributeOrder> m_Orders;  // stable addresses for the table of orders
  XMLAttributeOrderTable m_Table;
};

// One DOM parser with the reader's fixed settings, with the memory it allocates from (which
// outlives it) and its guard.
struct XMLParserSet {
  XMLParseMemory memory;
  XMLParserGuard guard;
  XMLOrderedDOMParser* pBuilder = nullptr;  // released, not deleted

  XMLParserSet() {
    pBuilder = new XMLOrderedDOMParser(nullptr, &memory, nullptr);
    xercesc::DOMConfiguration* pConfig = pBuilder->getDomConfig();
    pConfig->setParameter(xercesc::XMLUni::fgDOMNamespaces, false);
    pConfig->setParameter(xercesc::XMLUni::fgXercesSchema, false);
    pConfig->setParameter(xercesc::XMLUni::fgXercesSchemaFullChecking, false);
    // No validation: a layout naming a DTD would have it fetched to validate against.
    pConfig->setParameter(xercesc::XMLUni::fgDOMValidateIfSchema, false);
    pConfig->setParameter(xercesc::XMLUni::fgDOMDatatypeNormalization, true);
    // Nothing outside the file's own bytes is ever fetched.
    pConfig->setParameter(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    pConfig->setParameter(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    pConfig->setParameter(xercesc::XMLUni::fgDOMResourceResolver, static_cast<xercesc::DOMLSResourceResolver*>(&guard));
    pConfig->setParameter(xercesc::XMLUni::fgDOMErrorHandler, static_cast<xercesc::DOMErrorHandler*>(&guard));
    pConfig->setParameter(xercesc::XMLUni::fgXercesSecurityManager, &guard.m_Security);
  }
  ~XMLParserSet() {
    if (pBuilder) pBuilder->release();
  }
  XMLParserSet(const XMLParserSet&) = delete;
  XMLParserSet& operator=(const XMLParserSet&) = delete;

  // The document of the bytes (the last one is freed); throws when they are not well-formed.
  const xercesc::DOMDocument* Parse(const std::vector<XMLByte>& bytes, const char* pszPath) {
    pBuilder->ForgetAttributeOrders(bytes.size() / kXMLBytesPerElement);
    pBuilder->resetDocumentPool();
    guard.m_bFatal = false;
    xercesc::MemBufInputSource source(bytes.empty() ? kXMLNoBytes : bytes.data(), bytes.size(), pszPath, false);
    xercesc::Wrapper4InputSource input(&source, false);
    const xercesc::DOMDocument* pDocument = pBuilder->parse(&input);
    if (guard.m_bFatal) throw std::runtime_error("not well-formed");
    return pDocument;
  }
};

namespace {

// A parser set, or null when Xerces cannot make one.
std::unique_ptr<XMLParserSet> MakeParserSet() {
  try {
    return std::make_unique<XMLParserSet>();
  } catch (...) {
    return nullptr;
  }
}

// A finished parse handed from the worker to a reader.
struct XMLParsedAhead {
  std::unique_ptr<XMLParserSet> pParser;
  const xercesc::DOMDocument* pDocument = nullptr;
};

// The files of BeginXMLParsesAhead, read and parsed in order on a worker thread. Each parser
// set is made and each path resolved on the main thread, the parser's attribute orders out of
// the lookup, so that the worker touches nothing but its own parser, memory, bytes and file (a
// file held in memory is read on the main thread too). The worker starts a file only while the
// finished parses that wait to be taken hold less than kXMLAheadBytes of XML (a document takes
// some 25 times its file's size).
class XMLParsesAhead {
 public:
  explicit XMLParsesAhead(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      auto pEntry = std::make_unique<Entry>();
      pEntry->sPath = path;
      pEntry->pParser = MakeParserSet();
      const bool bReady = FindWin32MemoryFile(path.c_str(), nullptr)
                              ? ReadXMLFile(path.c_str(), pEntry->bytes)
                              : ResolveWin32Path(path.c_str(), pEntry->sDiskPath);
      if (!pEntry->pParser || !bReady) continue;
      pEntry->pParser->pBuilder->ListOrders(false);
      m_Entries.push_back(std::move(pEntry));
    }
    m_Worker = std::thread([this] { Run(); });
  }

  // Waits until the worker has done every file it may do now.
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_bIdle; });
  }
  std::size_t TakenCount() const { return m_nTaken; }

  // True while a Take of the path would wait for the worker: its file is listed, not taken,
  // and not finished yet.
  bool IsPending(const char* pszPath) {
    const std::lock_guard<std::mutex> lock(m_Mutex);
    for (const std::unique_ptr<Entry>& pEntry : m_Entries)
      if (pEntry->sPath == pszPath && (pEntry->eState == kWaiting || pEntry->eState == kParsing)) return true;
    return false;
  }

  ~XMLParsesAhead() {
    {
      const std::lock_guard<std::mutex> lock(m_Mutex);
      m_bStop = true;
    }
    m_Changed.notify_all();
    m_Worker.join();
  }

  // The parse of the path made ahead, when it is finished or under way and the file still
  // holds the bytes it parsed; else nothing, and the caller parses the file itself.
  XMLParsedAhead Take(const char* pszPath, const std::vector<XMLByte>& bytes) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (const std::unique_ptr<Entry>& pEntry : m_Entries) {
      Entry& e = *pEntry;
      if (e.eState == kTaken || e.sPath != pszPath) continue;
      m_Changed.wait(lock, [&e] { return e.eState != kParsing; });
      const bool bUsable = e.eState == kParsed && e.bytes == bytes;
      e.eState = kTaken;
      lock.unlock();
      m_Changed.notify_all();
      if (!bUsable) return {};
      e.pParser->pBuilder->ListOrders(true);
      ++m_nTaken;
      return {std::move(e.pParser), e.pDocument};
    }
    return {};
  }

 private:
  enum State { kWaiting, kParsing, kParsed, kFailed, kTaken };
  struct Entry {
    std::string sPath;
    std::string sDiskPath;  // read by the worker; empty when the bytes came from memory
    std::vector<XMLByte> bytes;
    std::unique_ptr<XMLParserSet> pParser;
    const xercesc::DOMDocument* pDocument = nullptr;
    State eState = kWaiting;
  };

  void Run() {
    for (const std::unique_ptr<Entry>& pEntry : m_Entries) {
      Entry& e = *pEntry;
      std::unique_lock<std::mutex> lock(m_Mutex);
      WaitWhile(lock, [this] { return !m_bStop && WaitingBytes() >= kXMLAheadBytes; });
      if (m_bStop) break;
      if (e.eState != kWaiting) continue;  // taken before its turn: its reader parses it
      e.eState = kParsing;
      lock.unlock();
      State eDone = kParsed;
      try {
        if (!e.sDiskPath.empty() && !ReadXMLStream(std::fopen(e.sDiskPath.c_str(), "rb"), e.bytes))
          eDone = kFailed;  // the reader reads the file itself
        else
          e.pDocument = e.pParser->Parse(e.bytes, e.sPath.c_str());
      } catch (...) {
        eDone = kFailed;  // the reader parses again and reports it
      }
      lock.lock();
      e.eState = eDone;
      lock.unlock();
      m_Changed.notify_all();
    }
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bIdle = true;
    m_Changed.notify_all();
  }

  // Waits while the condition holds, idle meanwhile (lock held).
  template <class Condition>
  void WaitWhile(std::unique_lock<std::mutex>& lock, Condition condition) {
    if (!condition()) return;
    m_bIdle = true;
    m_Changed.notify_all();
    m_Changed.wait(lock, [&condition] { return !condition(); });
    m_bIdle = false;
  }

  // The bytes of the finished parses that no reader took yet (lock held).
  std::size_t WaitingBytes() const {
    std::size_t n = 0;
    for (const std::unique_ptr<Entry>& pEntry : m_Entries)
      if (pEntry->eState == kParsed) n += pEntry->bytes.size();
    return n;
  }

  std::vector<std::unique_ptr<Entry>> m_Entries;  // fixed before the worker starts
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_bStop = false;
  bool m_bIdle = false;  // the worker waits for readers or is done
  std::size_t m_nTaken = 0;  // documents readers took over
  std::thread m_Worker;
};

// The parses under way; the platform is held for them.
struct XMLParsesAheadSlot {
  bool bPlatform = false;
  std::unique_ptr<XMLParsesAhead> pParses;
};
XMLParsesAheadSlot& ParsesAhead() {
  static XMLParsesAheadSlot slot;
  return slot;
}

}  // namespace

void BeginXMLParsesAhead(const std::vector<std::string>& paths) {
  EndXMLParsesAhead();
  XMLParsesAheadSlot& slot = ParsesAhead();
  try {
    xercesc::XMLPlatformUtils::Initialize();
    slot.bPlatform = true;
    slot.pParses = std::make_unique<XMLParsesAhead>(paths);
  } catch (...) {
    EndXMLParsesAhead();  // no parse ahead: each reader parses its own file
  }
}

void WaitForXMLParsesAhead() {
  if (XMLParsesAhead* pParses = ParsesAhead().pParses.get()) pParses->WaitIdle();
}

bool IsXMLParseAheadPending(const char* pszPath) {
  XMLParsesAhead* pParses = ParsesAhead().pParses.get();
  return pParses && pszPath && pParses->IsPending(pszPath);
}

std::size_t EndXMLParsesAhead() {
  XMLParsesAheadSlot& slot = ParsesAhead();
  const std::size_t nTaken = slot.pParses ? slot.pParses->TakenCount() : 0;
  slot.pParses.reset();
  if (slot.bPlatform) xercesc::XMLPlatformUtils::Terminate();
  slot.bPlatform = false;
  return nTaken;
}

void XMLSAXHandler::startElement(const XMLCh* pName, xercesc::AttributeList& attributes) {
  if (m_pStartElement) m_pStartElement(pName, attributes);
}

XMLReader::XMLReader() {
  try {
    xercesc::XMLPlatformUtils::Initialize();
    m_bPlatform = true;
  } catch (...) {
  }
  if (!m_bPlatform) return;
  m_pParser = MakeParserSet();
  m_pHandler = new (std::nothrow) XMLSAXHandler();
  xercesc::XMLTransService::Codes code = xercesc::XMLTransService::Ok;
  m_pBig5 = xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor("Big5", code, 16384);
}

XMLReader::~XMLReader() {
  m_pParser.reset();
  delete m_pHandler;
  delete m_pBig5;
  if (m_bPlatform) xercesc::XMLPlatformUtils::Terminate();
}

std::string XMLReader::ToBig5(const XMLCh* pText) const {
  std::string out;
  if (!pText || !m_pBig5) return out;
  const XMLSize_t nLength = xercesc::XMLString::stringLen(pText);
  // Big5 writes ASCII as ASCII: most layout values (numbers, names) need no transcoder.
  if (std::all_of(pText, pText + nLength, [](XMLCh c) { return c < 0x80; })) {
    out.assign(pText, pText + nLength);
    return out;
  }
  XMLByte chunk[4096];
  for (XMLSize_t nDone = 0; nDone < nLength;) {
    XMLSize_t nEaten = 0, nBytes = 0;
    try {
      nBytes = m_pBig5->transcodeTo(pText + nDone, nLength - nDone, chunk, sizeof chunk, nEaten,
                                    xercesc::XMLTranscoder::UnRep_RepChar);
    } catch (const xercesc::XMLException&) {
      nEaten = 0;
    }
    out.append(reinterpret_cast<const char*>(chunk), nBytes);
    if (nEaten == 0) {
      // A character the transcoder refuses outright (a lone surrogate): one '?' for it.
      out.push_back('?');
      nEaten = 1;
    }
    nDone += nEaten;
  }
  return out;
}

int XMLReader::ParseFile(const char* pszPath) {
  const xercesc::DOMDocument* pDocument = nullptr;
  try {
    std::vector<XMLByte> bytes;
    if (!m_pParser || !ReadXMLFile(pszPath, bytes)) throw std::runtime_error("unreadable");
    XMLParsedAhead ahead;
    if (XMLParsesAhead* pParses = ParsesAhead().pParses.get()) ahead = pParses->Take(pszPath, bytes);
    if (ahead.pParser) {
      // The parser that made the document becomes this reader's; the reader's own one goes.
      m_pParser = std::move(ahead.pParser);
      pDocument = ahead.pDocument;
    } else {
      pDocument = m_pParser->Parse(bytes, pszPath);
    }
  } catch (...) {
    std::fprintf(stderr, "\nException during parsing: '%s'\n", pszPath ? pszPath : "");
    return 0;
  }
  if (pDocument) HandleNode(pDocument->getDocumentElement());
  return 1;
}

int XMLReader::ParseBuffer(const void* pBytes, unsigned int nCount, const char* pszBufferID) {
  if (!m_pHandler) return 0;
  xercesc::SAXParser parser(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, nullptr);
  parser.setValidationScheme(xercesc::SAXParser::Val_Auto);
  parser.setDoNamespaces(false);
  parser.setDoSchema(false);
  parser.setValidationSchemaFullChecking(false);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  if (m_pParser) parser.setSecurityManager(&m_pParser->guard.m_Security);
  parser.setDocumentHandler(m_pHandler);
  parser.setErrorHandler(m_pHandler);
  xercesc::MemBufInputSource source(pBytes ? static_cast<const XMLByte*>(pBytes) : kXMLNoBytes, pBytes ? nCount : 0,
                           pszBufferID ? pszBufferID : "", false);
  try {
    parser.parse(source);
    (void)parser.getErrorCount();
  } catch (const xercesc::OutOfMemoryException&) {
    std::fprintf(stderr, "xercesc::OutOfMemoryException\n");
    return 0;
  } catch (const xercesc::XMLException&) {
    return 0;
  }
  return 1;
}

int XMLReader::HandleNode(const xercesc::DOMNode* pNode) {
  if (!pNode) return 1;
  static const std::string kRule(58, '-');
  if (pNode->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
    DumpLine(kRule);
    DumpLine("Encountered Element : " + ToBig5(pNode->getNodeName()));
    const xercesc::DOMNamedNodeMap* pAttributes = pNode->getAttributes();
    if (pAttributes && pAttributes->getLength() > 0) {
      DumpLine("\tAttributes");
      DumpLine("\t----------");
      for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i) {
        const xercesc::DOMNode* pAttribute = pAttributes->item(i);
        DumpLine("\t" + ToBig5(pAttribute->getNodeName()) + "=" + ToBig5(pAttribute->getNodeValue()));
      }
    }
  } else if (pNode->getNodeType() == xercesc::DOMNode::TEXT_NODE) {
    const XMLCh* pText = pNode->getNodeValue();
    if (pText && pText[0] != xercesc::chLF) {
      DumpLine(kRule);
      DumpLine("Encountered Text : " + ToBig5(pText));
    }
  }
  for (const xercesc::DOMNode* pChild = pNode->getFirstChild(); pChild; pChild = pChild->getNextSibling())
    if (!HandleNode(pChild)) return 0;
  return 1;
}

}  // namespace game_xml
