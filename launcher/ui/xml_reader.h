// The launcher's XML reader base, on the Xerces-C SAX parser: XMLReader parses an XML text held
// in memory and hands every element start to its XMLSAXHandler, which calls the one element
// callback a derived reader installs. Outside files are never read on the parser's behalf: no
// external DTD or entity is loaded (external entities expand to nothing), nothing is validated,
// and entity expansion is bounded. Main thread only.
#pragma once

#include <xercesc/sax/HandlerBase.hpp>

#include <cstddef>
#include <memory>

class XMLSAXHandler : public xercesc::HandlerBase {
 public:
  // name: the element's name; attributes: its attributes in tag order.
  using ElementCallback = void (*)(const XMLCh* name, xercesc::AttributeList& attributes);

  void SetElementCallback(ElementCallback callback) { m_pfnElement = callback; }

  void startElement(const XMLCh* name, xercesc::AttributeList& attributes) override;
  // Every external entity and DTD resolves to an empty text.
  xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override;

 private:
  ElementCallback m_pfnElement = nullptr;
};

class XMLReader {
 public:
  // Initialises the XML platform (a failure leaves the reader without a handler).
  XMLReader();
  virtual ~XMLReader();
  XMLReader(const XMLReader&) = delete;
  XMLReader& operator=(const XMLReader&) = delete;

  // Prints the elements met; a derived reader may replace it.
  virtual int Dump();
  // Parses the text; 1 when the parse ended without an XML error, 0 otherwise or at once
  // without a handler. Elements handled before an error stay handled.
  int ParseBuffer(const unsigned char* bytes, std::size_t length, const char* bufferId);

  XMLSAXHandler* GetHandler() { return m_pHandler.get(); }

 private:
  bool m_bPlatform = false;
  std::unique_ptr<XMLSAXHandler> m_pHandler;
};
