// Stand-in for the engine viewport until the viewport code lands: the one accessor the font
// runs call. No viewport is ever registered, so every viewport ID resolves to none.
#pragma once

class KsViewport {
 public:
  // The viewport's back-end viewport record index.
  int GetRenderTarget() const { return m_nRenderTarget; }

 private:
  int m_nRenderTarget = -1;
};
