// XMLReader: the base of the game's readers of XML files, on Xerces-C 3.2. It holds the XML
// platform for as long as it lives (initialise and terminate nest, so readers may overlap), one
// DOM parser with fixed settings and one SAX handler. A derived reader (the dialog layout
// reader, game/gui/layout/dialog_xml_reader.h) parses a file with ParseFile and receives the
// document's root element in its HandleNode, where it walks the DOM and builds what it reads.
//
// Rules a caller relies on:
// - Files are found through the platform's path resolver (Windows paths, any case) and parsed
//   from their bytes; the parsers never open a URL and load no external DTD and no external
//   entity (such an entity reads as nothing), and a security manager bounds entity expansion.
// - ParseFile: 1 when the file was parsed, whether or not a document came of it and whatever
//   HandleNode returned. A missing file or a fatal XML error writes "\nException during
//   parsing: '<path>'\n" to standard error, does not call HandleNode, and gives 0. An exception
//   thrown by HandleNode itself passes to the caller.
// - The DOM belongs to the parser and is freed by the next parse or the reader's destruction:
//   keep no node after HandleNode returns.
// - The parser records each element's attributes in the order the file writes them
//   (ForEachXMLAttribute, xml_dom.h, walks that order; the DOM's attribute map is sorted by name
//   and is what the base dump prints).
// - Every name, value and text is turned into Big5 bytes through ToBig5 (the encoding the
//   layouts declare); never through the locale.
// Main thread only.
#pragma once

#include <xercesc/sax/HandlerBase.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
class XMLTranscoder;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

// The launcher has an XML reader of its own under the same names; the inline namespace keeps
// the two apart in a program that links both libraries while the game code names them plainly.
inline namespace game_xml {

struct XMLParserSet;

// Parses files ahead on a worker thread, in the given order, while the caller goes on making
// other things: a later ParseFile of one of the paths (the same string) takes the finished
// document over when the file still holds the bytes that were parsed, waiting for the worker if
// it is at it; any other ParseFile parses as always. The worker starts no new file while 2 MiB
// of parsed XML waits to be taken. EndXMLParsesAhead stops the worker, frees what no reader took
// and gives how many documents readers took over; a new Begin ends the last set first. WaitForXMLParsesAhead waits until the worker has done all it may do before readers
// take more (tests). Main thread.
// IsXMLParseAheadPending: whether a ParseFile of the path would wait for the worker now (the
// file is one of the set's and its parse is not finished); never waits itself.
void BeginXMLParsesAhead(const std::vector<std::string>& paths);
void WaitForXMLParsesAhead();
bool IsXMLParseAheadPending(const char* pszPath);
std::size_t EndXMLParsesAhead();

// The SAX handler of ParseBuffer: reports no error and hands each element start to the
// callback when one is set.
class XMLSAXHandler : public xercesc::HandlerBase {
 public:
  using StartElementCallback = void (*)(const XMLCh* pName, xercesc::AttributeList& attributes);

  // Stores the callback and returns it.
  StartElementCallback SetStartElementCallback(StartElementCallback pCallback) { return m_pStartElement = pCallback; }

  void characters(const XMLCh*, const XMLSize_t) override {}
  void ignorableWhitespace(const XMLCh*, const XMLSize_t) override {}
  void startElement(const XMLCh* pName, xercesc::AttributeList& attributes) override;
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  void fatalError(const xercesc::SAXParseException&) override {}

 private:
  StartElementCallback m_pStartElement = nullptr;
};

class XMLReader {
 public:
  // The platform, the DOM parser and the SAX handler; a platform that cannot start leaves the
  // reader without parser and handler (every parse then fails).
  XMLReader();
  virtual ~XMLReader();
  XMLReader(const XMLReader&) = delete;
  XMLReader& operator=(const XMLReader&) = delete;

  // The root element of each parsed file; 1 to go on, 0 to stop. The base prints a dump of
  // the tree on standard output.
  virtual int HandleNode(const xercesc::DOMNode* pNode);
  // Checks that the bytes parse (SAX, elements reported to the handler's callback only): 1
  // parsed, 0 at once without a handler or on an XML error ("OutOfMemoryException" on
  // standard error for that one).
  virtual int ParseBuffer(const void* pBytes, unsigned int nCount, const char* pszBufferID);

  int ParseFile(const char* pszPath);

  XMLSAXHandler* GetHandler() const { return m_pHandler; }
  // The text as Big5 bytes (a character Big5 lacks becomes the transcoder's substitute); empty
  // for null. Never throws.
  std::string ToBig5(const XMLCh* pText) const;

 private:
  std::unique_ptr<XMLParserSet> m_pParser;  // the DOM parser with its memory and guard
  XMLSAXHandler* m_pHandler = nullptr;
  xercesc::XMLTranscoder* m_pBig5 = nullptr;
  bool m_bPlatform = false;
};

}  // namespace game_xml
