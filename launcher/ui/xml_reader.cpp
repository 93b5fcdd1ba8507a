/*
 * Runs a Xerces SAX parse over a memory buffer and passes element starts to a plain function
 * pointer. The constructor starts the XML platform and creates the handler, which then serves each
 * parse as document handler, error handler and entity resolver. Without a handler ParseBuffer
 * returns 0 at once.
 */
#include "launcher/ui/xml_reader.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>

using namespace xercesc;

namespace {
// More expansions than any skin needs, few enough that nested entities cannot blow up.
constexpr XMLSize_t kEntityExpansionLimit = 1000;
const XMLByte kNothing[] = {0};
}  // namespace

void XMLSAXHandler::startElement(const XMLCh* name, AttributeList& attributes) {
  if (m_pfnElement != nullptr) m_pfnElement(name, attributes);
}

InputSource* XMLSAXHandler::resolveEntity(const XMLCh*, const XMLCh* systemId) {
  // The parser takes ownership of the returned source and deletes it; the false keeps it from
  // freeing the static kNothing.
  auto* empty = new MemBufInputSource(kNothing, 0, systemId ? systemId : u"", false);
  return empty;
}

XMLReader::XMLReader() {
  try {
    XMLPlatformUtils::Initialize();
    m_bPlatform = true;
    m_pHandler = std::make_unique<XMLSAXHandler>();
  } catch (const XMLException&) {
  }
}

XMLReader::~XMLReader() {
  // The handler must go before Terminate, after which no Xerces object may be used.
  m_pHandler.reset();
  if (m_bPlatform) XMLPlatformUtils::Terminate();
}

int XMLReader::Dump() {
  std::printf("XMLReader\n");
  return 0;
}

int XMLReader::ParseBuffer(const unsigned char* bytes, std::size_t length, const char* bufferId) {
  if (!m_pHandler) return 0;
  try {
    SAXParser parser;
    parser.setValidationScheme(SAXParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser.setSecurityManager(&security);
    parser.setDocumentHandler(m_pHandler.get());
    // HandlerBase throws on a fatal error, which ends the parse in the SAXParseException branch;
    // warnings and plain errors are ignored and still give 1.
    parser.setErrorHandler(m_pHandler.get());
    parser.setEntityResolver(m_pHandler.get());
    MemBufInputSource source(bytes, length, bufferId ? bufferId : "", false);
    parser.parse(source);
    return 1;
  } catch (const OutOfMemoryException&) {
  } catch (const XMLException&) {
  } catch (const SAXParseException&) {
  } catch (const SAXException&) {
  }
  return 0;
}
