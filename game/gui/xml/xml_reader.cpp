#include "game/gui/xml/xml_reader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/win32/win_path.h"

using namespace xercesc;

namespace {

// More expansions than any layout needs, few enough that nested entities cannot blow up.
constexpr XMLSize_t kXMLEntityExpansionLimit = 1000;
const XMLByte kXMLNoBytes[] = {0};
const XMLCh kXMLNoName[] = {0};

InputSource* EmptyXMLSource(const XMLCh* pSystemId) {
  return new MemBufInputSource(kXMLNoBytes, 0, pSystemId ? pSystemId : kXMLNoName, false);
}

// The whole file, found through the path resolver; false when it cannot be read.
bool ReadXMLFile(const char* pszPath, std::vector<XMLByte>& bytes) {
  FILE* f = pszPath ? Win32Fopen(pszPath, "rb") : nullptr;
  if (!f) return false;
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

void DumpLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

inline namespace game_xml {

// What keeps the DOM parser to local bytes: no entity or DTD is resolved by the parser itself
// (each reads as empty), expansion is bounded, and a fatal error is remembered so that
// ParseFile refuses the document instead of handing on what was built before the error.
class XMLParserGuard : public DOMLSResourceResolver, public DOMErrorHandler {
 public:
  XMLParserGuard() { m_Security.setEntityExpansionLimit(kXMLEntityExpansionLimit); }

  DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh* pSystemId,
                              const XMLCh*) override {
    return new Wrapper4InputSource(EmptyXMLSource(pSystemId));
  }
  bool handleError(const DOMError& error) override {
    if (error.getSeverity() != DOMError::DOM_SEVERITY_FATAL_ERROR) return true;
    m_bFatal = true;
    return false;
  }

  SecurityManager m_Security;
  bool m_bFatal = false;
};

void XMLSAXHandler::startElement(const XMLCh* pName, AttributeList& attributes) {
  if (m_pStartElement) m_pStartElement(pName, attributes);
}

InputSource* XMLSAXHandler::resolveEntity(const XMLCh*, const XMLCh* pSystemId) { return EmptyXMLSource(pSystemId); }

XMLReader::XMLReader() {
  try {
    XMLPlatformUtils::Initialize();
    m_bPlatform = true;
  } catch (...) {
  }
  if (!m_bPlatform) return;
  static const XMLCh kLS[] = {chLatin_L, chLatin_S, chNull};
  DOMImplementation* pImpl = DOMImplementationRegistry::getDOMImplementation(kLS);
  if (pImpl) {
    m_pBuilder = static_cast<DOMImplementationLS*>(pImpl)->createLSParser(
        DOMImplementationLS::MODE_SYNCHRONOUS, nullptr, XMLPlatformUtils::fgMemoryManager, nullptr);
  }
  m_pHandler = new (std::nothrow) XMLSAXHandler();
  m_pGuard = new (std::nothrow) XMLParserGuard();
  if (m_pBuilder && m_pGuard) {
    DOMConfiguration* pConfig = m_pBuilder->getDomConfig();
    pConfig->setParameter(XMLUni::fgDOMNamespaces, false);
    pConfig->setParameter(XMLUni::fgXercesSchema, false);
    pConfig->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
    pConfig->setParameter(XMLUni::fgDOMValidateIfSchema, true);
    pConfig->setParameter(XMLUni::fgDOMDatatypeNormalization, true);
    // Nothing outside the file's own bytes is ever fetched.
    pConfig->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    pConfig->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    pConfig->setParameter(XMLUni::fgDOMResourceResolver, static_cast<DOMLSResourceResolver*>(m_pGuard));
    pConfig->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(m_pGuard));
    pConfig->setParameter(XMLUni::fgXercesSecurityManager, &m_pGuard->m_Security);
  } else if (m_pBuilder) {
    m_pBuilder->release();
    m_pBuilder = nullptr;
  }
  XMLTransService::Codes code = XMLTransService::Ok;
  m_pBig5 = XMLPlatformUtils::fgTransService->makeNewTranscoderFor("Big5", code, 16384);
}

XMLReader::~XMLReader() {
  if (m_pBuilder) m_pBuilder->release();
  delete m_pHandler;
  delete m_pGuard;
  delete m_pBig5;
  if (m_bPlatform) XMLPlatformUtils::Terminate();
}

std::string XMLReader::ToBig5(const XMLCh* pText) const {
  if (!pText || !*pText || !m_pBig5) return std::string();
  TranscodeToStr big5(pText, m_pBig5);
  return std::string(reinterpret_cast<const char*>(big5.str()), big5.length());
}

int XMLReader::ParseFile(const char* pszPath) {
  const DOMDocument* pDocument = nullptr;
  try {
    std::vector<XMLByte> bytes;
    if (!m_pBuilder || !ReadXMLFile(pszPath, bytes)) throw std::runtime_error("unreadable");
    m_pBuilder->resetDocumentPool();
    m_pGuard->m_bFatal = false;
    MemBufInputSource source(bytes.empty() ? kXMLNoBytes : bytes.data(), bytes.size(), pszPath, false);
    Wrapper4InputSource input(&source, false);
    pDocument = m_pBuilder->parse(&input);
    if (m_pGuard->m_bFatal) throw std::runtime_error("not well-formed");
  } catch (...) {
    std::fprintf(stderr, "\nException during parsing: '%s'\n", pszPath ? pszPath : "");
    return 0;
  }
  if (pDocument) HandleNode(pDocument->getDocumentElement());
  return 1;
}

int XMLReader::ParseBuffer(const void* pBytes, unsigned int nCount, const char* pszBufferID) {
  if (!m_pHandler) return 0;
  SAXParser parser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr);
  parser.setValidationScheme(SAXParser::Val_Auto);
  parser.setDoNamespaces(false);
  parser.setDoSchema(false);
  parser.setValidationSchemaFullChecking(false);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  if (m_pGuard) parser.setSecurityManager(&m_pGuard->m_Security);
  parser.setDocumentHandler(m_pHandler);
  parser.setErrorHandler(m_pHandler);
  parser.setEntityResolver(m_pHandler);
  MemBufInputSource source(pBytes ? static_cast<const XMLByte*>(pBytes) : kXMLNoBytes, pBytes ? nCount : 0,
                           pszBufferID ? pszBufferID : "", false);
  try {
    parser.parse(source);
    (void)parser.getErrorCount();
  } catch (const OutOfMemoryException&) {
    std::fprintf(stderr, "OutOfMemoryException\n");
    return 0;
  } catch (const XMLException&) {
    return 0;
  }
  return 1;
}

int XMLReader::HandleNode(const DOMNode* pNode) {
  if (!pNode) return 1;
  static const std::string kRule(58, '-');
  if (pNode->getNodeType() == DOMNode::ELEMENT_NODE) {
    DumpLine(kRule);
    DumpLine("Encountered Element : " + ToBig5(pNode->getNodeName()));
    const DOMNamedNodeMap* pAttributes = pNode->getAttributes();
    if (pAttributes && pAttributes->getLength() > 0) {
      DumpLine("\tAttributes");
      DumpLine("\t----------");
      for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i) {
        const DOMNode* pAttribute = pAttributes->item(i);
        DumpLine("\t" + ToBig5(pAttribute->getNodeName()) + "=" + ToBig5(pAttribute->getNodeValue()));
      }
    }
  } else if (pNode->getNodeType() == DOMNode::TEXT_NODE) {
    const XMLCh* pText = pNode->getNodeValue();
    if (pText && pText[0] != chLF) {
      DumpLine(kRule);
      DumpLine("Encountered Text : " + ToBig5(pText));
    }
  }
  for (const DOMNode* pChild = pNode->getFirstChild(); pChild; pChild = pChild->getNextSibling())
    if (!HandleNode(pChild)) return 0;
  return 1;
}

}  // namespace game_xml
