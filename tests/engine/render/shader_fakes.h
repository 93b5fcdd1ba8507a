// Recording stand-ins for the D3DX effect, constant table and compiler entry points, so the
// shader and effect records, the uploaders and the passes are tested against exact calls. The
// fixture installs them on a recorded world whose device reports pixel shaders.
#pragma once

#include <string>
#include <vector>

#include "engine/render/ks_shader_record.h"
#include "tests/engine/render/render_fixture.h"

class Ks3DScene;
class KsCamera;

namespace wq7::test {

// What the fakes were asked: one line per call ("SetFloat weight 0.5"), and the sources given
// to the compiler entry points.
struct ShaderFakeLog {
  std::vector<std::string> Calls;
  std::vector<std::string> EffectTexts;   // D3DXCreateEffect
  std::vector<std::string> EffectFiles;   // D3DXCreateEffectFromFileA
  int CompileCalls = 0;
  HRESULT NextResult = D3D_OK;  // what the next creation returns (then back to D3D_OK)
  UINT Passes = 1;              // what Begin reports
  std::vector<std::string> Since(size_t from) const {
    return std::vector<std::string>(Calls.begin() + static_cast<long>(from), Calls.end());
  }
};
ShaderFakeLog& FakeShaderLog();

// A recording constant table (its handles are the constant names).
ID3DXConstantTable* MakeFakeConstantTable();

class ShaderFakeTest : public RenderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  KsID m_World = 0;
  KsWorld* world = nullptr;
  KSDeviceRecord* record = nullptr;
  int device = -1;
  Ks3DScene* scene = nullptr;
  KsCamera* camera = nullptr;
};

}  // namespace wq7::test
