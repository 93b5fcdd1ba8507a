// ID3DXEffect over GLSL: the effect text (effect_text.h) compiled into one GL program per pass,
// parameters kept as values and sent to the programs at BeginPass and CommitChanges, textures
// and sampler states put on the device's stages, and the program drawn by the device
// (GlDevice::SetProgram) between BeginPass and End.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/effect_text.h"
#include "platform/d3d9/gl_device.h"
#include "platform/win32/win_path.h"

namespace {

// Returns the given hr unchanged, so a caller can fail and leave the reason in one return
// statement. A null ppErrors, or a buffer that cannot be made, loses only the text and never
// changes the result. The extra byte keeps the terminator, so the buffer reads as a C string.
HRESULT Report(ID3DXBuffer** ppErrors, const std::string& text, HRESULT hr) {
  if (ppErrors && SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), ppErrors)))
    std::memcpy((*ppErrors)->GetBufferPointer(), text.c_str(), text.size() + 1);
  return hr;
}

const char kNotAvailable[] = "programmable shaders are not available: ";

// Decides how a setter converts its input, how the value is sent to GL, and, for Sampler, that the
// parameter carries a texture and a stage instead of numbers.
enum class ParamKind { Float, Int, Bool, Sampler };

// One row per GLSL type that an effect parameter may have; AddUniforms refuses a uniform whose
// type has no row here. For a matrix, Components is the square of MatrixSize, so a mat3 has 9
// components and size 3.
struct UniformType {
  GLenum Type;
  ParamKind Kind;
  int Components;  // per array element
  int MatrixSize;  // 2, 3, 4 for square matrices, else 0
};
const UniformType kUniformTypes[] = {
    {GL_FLOAT, ParamKind::Float, 1, 0},       {GL_FLOAT_VEC2, ParamKind::Float, 2, 0},
    {GL_FLOAT_VEC3, ParamKind::Float, 3, 0},  {GL_FLOAT_VEC4, ParamKind::Float, 4, 0},
    {GL_FLOAT_MAT2, ParamKind::Float, 4, 2},  {GL_FLOAT_MAT3, ParamKind::Float, 9, 3},
    {GL_FLOAT_MAT4, ParamKind::Float, 16, 4}, {GL_INT, ParamKind::Int, 1, 0},
    {GL_INT_VEC2, ParamKind::Int, 2, 0},      {GL_INT_VEC3, ParamKind::Int, 3, 0},
    {GL_INT_VEC4, ParamKind::Int, 4, 0},      {GL_BOOL, ParamKind::Bool, 1, 0},
    {GL_BOOL_VEC2, ParamKind::Bool, 2, 0},    {GL_BOOL_VEC3, ParamKind::Bool, 3, 0},
    {GL_BOOL_VEC4, ParamKind::Bool, 4, 0},    {GL_SAMPLER_2D, ParamKind::Sampler, 1, 0},
    {GL_SAMPLER_CUBE, ParamKind::Sampler, 1, 0},
};

// One effect parameter, shared by all passes that declare a uniform of this name. Words holds
// Components times ArraySize 32-bit values without padding: a vec2 array of 7 takes 14.
struct Param {
  std::string Name;  // its c_str() is the handle
  const UniformType* Type = nullptr;
  GLint ArraySize = 1;
  std::vector<DWORD> Words;  // floats, or ints for int and bool parameters
  IDirect3DBaseTexture9* Texture = nullptr;  // sampler parameters; an internal reference
  // The device texture stage, given by Build to sampler parameters only; -1 marks a parameter
  // without one, which is how Begin and BeginPass skip plain values.
  int Stage = -1;
  unsigned Serial = 1;  // changes with every set
};

// Ties one active uniform of one program to its parameter. Param is an index into m_Params and not
// a pointer, because that vector still grows while later passes are being added.
struct PassUniform {
  size_t Param;
  GLint Location;
  // The parameter's Serial when it was last sent to this program. Each program keeps its own
  // uniform values, so this is tracked per pass; 0 matches no serial, since those start at 1, and
  // so forces the first upload.
  unsigned Uploaded = 0;
};

// BeginPass hands the device the address of Binding, so a Pass must not move in memory while its
// program may be set. The lists of passes grow only in Build, before the caller has the effect.
struct Pass {
  GlProgramBinding Binding;
  std::vector<PassUniform> Uniforms;
};

struct Technique {
  std::string Name;  // its c_str() is the handle
  std::vector<Pass> Passes;
};

// The vertex shader's main is renamed and called from one of ours, which maps Direct3D's clip
// space to GL's (the device's y flip, depth range and pixel-centre offset).
std::string WrapVertexSource(const std::string& src) {
  size_t insert = 0;
  size_t first = src.find_first_not_of(" \t\r\n");
  // GLSL wants "#version" ahead of everything but blanks and comments, so the inserted text has to
  // go after that line. For "#version 120\nvoid main..." insert is 13, the index of "void";
  // without the directive it is 0.
  if (first != std::string::npos && src.compare(first, 8, "#version") == 0) {
    size_t nl = src.find('\n', first);
    insert = nl == std::string::npos ? src.size() : nl + 1;
  }
  std::string out = src.substr(0, insert);
  // The version line may be the whole source and lack a line feed; the define must still start on
  // its own line.
  if (insert == src.size() && (out.empty() || out.back() != '\n')) out += '\n';
  // The macro renames the shader's own main in everything that follows. It also adds a line, so
  // line numbers in a vertex shader's compile log run one higher from here on.
  out += "#define main wq7_main\n";
  out.append(src, insert, std::string::npos);
  // The macro has to be dropped before the wrapper's main is written, or that one would be renamed
  // as well. The fix-up multiplies the finished gl_Position, so it must run after wq7_main.
  out += "\n#undef main\nuniform mat4 wq7_ClipFixup;\n"
         "void main() {\n  wq7_main();\n  gl_Position = wq7_ClipFixup * gl_Position;\n}\n";
  return out;
}

// Returns the shader, which the caller must delete, or 0 with the GL log in *pLog. On failure the
// shader object is already deleted.
GLuint CompileShader(GLenum stage, const std::string& source, std::string* pLog) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  // At least one character is allocated because GL reports a length of 0 when there is no log; the
  // text then reads as empty. Taking c_str() afterwards cuts the string at GL's terminator.
  std::string log(static_cast<size_t>(std::max(logLength, 1)), '\0');
  glGetShaderInfoLog(shader, logLength, nullptr, log.data());
  *pLog = log.c_str();
  glDeleteShader(shader);
  return 0;
}

// Compiles both shaders and links them into a program owned by the caller. Returns 0 on failure
// with *pLog naming the step that failed, and every GL object made on the way is deleted.
GLuint LinkProgram(const EffectPassText& text, std::string* pLog) {
  std::string log;
  GLuint vs = CompileShader(GL_VERTEX_SHADER, WrapVertexSource(text.VertexSource), &log);
  if (!vs) {
    *pLog = "vertex shader: " + log;
    return 0;
  }
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, text.FragmentSource, &log);
  if (!fs) {
    glDeleteShader(vs);
    *pLog = "fragment shader: " + log;
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  static const struct {
    const char* Name;
    GLuint Location;
  } kInputs[] = {{"POSITION", kGlAttribPosition}, {"NORMAL", kGlAttribNormal},     {"COLOR0", kGlAttribColor0},
                 {"COLOR1", kGlAttribColor1},     {"BINORMAL", kGlAttribBinormal}, {"TANGENT", kGlAttribTangent}};
  // Attribute locations take effect only at link time, so they are set before glLinkProgram.
  // Naming an attribute that the shader does not have is no error, which lets one fixed table
  // serve every effect.
  for (const auto& in : kInputs) glBindAttribLocation(program, in.Location, in.Name);
  // The eight texture coordinate sets need consecutive locations: TEXCOORD3 goes to
  // kGlAttribTexCoord0 + 3.
  for (GLuint t = 0; t < 8; ++t)
    glBindAttribLocation(program, kGlAttribTexCoord0 + t, ("TEXCOORD" + std::to_string(t)).c_str());
  glLinkProgram(program);
  // A linked program no longer needs its shaders. Detaching them first lets the deletes free them
  // at once and not only when the program goes.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  GLint logLength = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
  std::string linkLog(static_cast<size_t>(std::max(logLength, 1)), '\0');
  glGetProgramInfoLog(program, logLength, nullptr, linkLog.data());
  *pLog = "link: " + std::string(linkLog.c_str());
  glDeleteProgram(program);
  return 0;
}

// Gives the bit pattern of the float and not its numeric value: 1.0f becomes 0x3F800000. Send
// later reads the same words back as GLfloat.
DWORD FloatWord(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Calls run Begin, BeginPass, any setters with CommitChanges, EndPass, and End. Setters work at
// any time and only change stored values; the GL programs and the stages see them at the next
// BeginPass or CommitChanges.
class GlEffect final : public GlRefCounted<ID3DXEffect> {
 public:
  GlEffect(IDirect3DDevice9* pOuter, GlDevice* pDevice) : m_pOuter(pOuter), m_pDevice(pDevice) { m_pOuter->AddRef(); }
  ~GlEffect() override;
  // Builds the programs; false with *pError set.
  bool Build(const EffectText& text, std::string* pError);

  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_pOuter;
    m_pOuter->AddRef();
    return D3D_OK;
  }
  D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) override;
  // The returned pointer is the stored name itself. It stays valid while the effect lives, because
  // the list of techniques does not change after Build.
  D3DXHANDLE GetTechniqueByName(LPCSTR pName) override {
    int t = FindTechnique(pName);
    return t < 0 ? nullptr : m_Techniques[static_cast<size_t>(t)].Name.c_str();
  }
  // Refused between Begin and End: Begin has already told the caller the pass count of the current
  // technique, and m_nPass indexes into that technique.
  HRESULT SetTechnique(D3DXHANDLE hTechnique) override {
    int t = FindTechnique(hTechnique);
    if (t < 0 || m_bBegun) return D3DERR_INVALIDCALL;
    m_nTechnique = static_cast<size_t>(t);
    return D3D_OK;
  }
  HRESULT Begin(UINT* pPasses, DWORD Flags) override;
  HRESULT BeginPass(UINT Pass) override;
  // Needed after a setter inside an open pass. Only parameters changed since this pass last
  // received them are sent.
  HRESULT CommitChanges() override {
    if (m_nPass < 0) return D3DERR_INVALIDCALL;
    Send(CurrentPass(), false);
    return D3D_OK;
  }
  // Only marks the pass as closed. Its program, textures and sampler states stay on the device
  // until the next BeginPass replaces them or End restores what was saved.
  HRESULT EndPass() override {
    if (m_nPass < 0) return D3DERR_INVALIDCALL;
    m_nPass = -1;
    return D3D_OK;
  }
  HRESULT End() override;
  HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
  // A vector fills one element of the parameter at most, as SetFloats is told through its last
  // argument.
  HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override {
    if (!pVector) return D3DERR_INVALIDCALL;
    const float v[4] = {pVector->x, pVector->y, pVector->z, pVector->w};
    return SetFloats(hParameter, v, 4, true);
  }
  HRESULT SetFloat(D3DXHANDLE hParameter, float f) override { return SetFloats(hParameter, &f, 1, false); }
  HRESULT SetFloatArray(D3DXHANDLE hParameter, const float* pf, UINT Count) override {
    if (!pf) return D3DERR_INVALIDCALL;
    return SetFloats(hParameter, pf, Count, false);
  }
  HRESULT SetInt(D3DXHANDLE hParameter, INT n) override;
  HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) override;
  HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override { return D3D_OK; }
  HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) override;
  D3DXHANDLE GetCurrentTechnique() override { return m_Techniques[m_nTechnique].Name.c_str(); }
  D3DXHANDLE GetTechnique(UINT Index) override {
    return Index < m_Techniques.size() ? m_Techniques[Index].Name.c_str() : nullptr;
  }

 private:
  // A handle is one of our name pointers or a name.
  int FindParam(D3DXHANDLE h) const;
  int FindTechnique(D3DXHANDLE h) const;
  Param* Writable(D3DXHANDLE h);
  HRESULT SetFloats(D3DXHANDLE h, const float* pf, UINT count, bool vector);
  bool AddUniforms(Pass& pass, std::string* pError);
  // Valid only while a pass is open, since m_nPass is -1 otherwise; callers check or set it first.
  Pass& CurrentPass() { return m_Techniques[m_nTechnique].Passes[static_cast<size_t>(m_nPass)]; }
  // Sends the parameters the pass program uses; with all, also puts every texture on its stage.
  void Send(Pass& pass, bool all);
  void RestoreState();

  IDirect3DDevice9* m_pOuter;  // the device as the caller gave it (a reference)
  GlDevice* m_pDevice;         // the device under a recording wrapper
  std::vector<Param> m_Params;
  std::vector<Technique> m_Techniques;
  std::vector<EffectSamplerText> m_Samplers;
  size_t m_nTechnique = 0;
  bool m_bBegun = false;
  // Index of the open pass in the current technique, or -1 between passes and outside Begin and
  // End.
  int m_nPass = -1;
  // The last serial handed out. One counter serves all parameters, so every write yields a number
  // that its parameter has not had before.
  unsigned m_nSerial = 1;
  // What Begin saved.
  DWORD m_nFlags = 0;
  // Only a pointer, with no reference behind it: the binding that was set at Begin must still
  // exist when End puts it back.
  const GlProgramBinding* m_pSavedProgram = nullptr;
  // One stage as Begin found it. States holds old values just for the sampler states that the
  // stage's @sampler line will overwrite.
  struct SavedStage {
    int Stage;
    IDirect3DBaseTexture9* Texture;  // a reference from GetTexture
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> States;
  };
  std::vector<SavedStage> m_Saved;
};

// Also cleans up after a Build that failed halfway, as it walks whatever techniques and passes
// were added by then. The reference on the outer device goes last because the steps before it
// still use the device.
GlEffect::~GlEffect() {
  if (m_bBegun) End();
  for (Technique& t : m_Techniques) {
    for (Pass& p : t.Passes) {
      // Without a saved state, End leaves the last pass's program set. The device must not keep a
      // pointer to a binding that dies with this object.
      if (m_pDevice->Program() == &p.Binding) m_pDevice->SetProgram(nullptr);
      glDeleteProgram(p.Binding.Program);
    }
  }
  for (Param& p : m_Params) GlIntRelease(p.Texture);
  m_pOuter->Release();
}

// Lists the program's active uniforms and links each to a parameter, creating it when the name is
// new. GL reports only uniforms that the linked program really uses, so one the linker removed is
// not found by GetParameterByName.
bool GlEffect::AddUniforms(Pass& pass, std::string* pError) {
  GLuint program = pass.Binding.Program;
  pass.Binding.ClipFixup = glGetUniformLocation(program, "wq7_ClipFixup");
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(buf), &length, &size, &type, buf);
    std::string name(buf, static_cast<size_t>(std::clamp<GLsizei>(length, 0, sizeof(buf) - 1)));
    // Built-in uniforms and the wrapper's own clip matrix are not the caller's to set.
    if (name.compare(0, 3, "gl_") == 0 || name.compare(0, 4, "wq7_") == 0) continue;
    GLint location = glGetUniformLocation(program, name.c_str());
    if (location < 0) continue;  // in a uniform block: not a parameter
    // GL reports an array as "weights[0]"; the parameter is called "weights".
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) name.resize(name.size() - 3);
    const UniformType* ut = nullptr;
    for (const UniformType& u : kUniformTypes)
      if (u.Type == type) ut = &u;
    // An array of samplers would need a stage for each element, while a parameter has room for one
    // stage and one texture.
    if (!ut || (ut->Kind == ParamKind::Sampler && size != 1)) {
      *pError = "uniform " + name + " has a type effects do not offer";
      return false;
    }
    // A uniform with the same name in several passes or techniques is a single parameter, so one
    // setter call reaches them all. That works only if type and array size agree, which the branch
    // below enforces.
    int index = FindParam(name.c_str());
    if (index < 0) {
      Param p;
      p.Name = name;
      p.Type = ut;
      p.ArraySize = std::max(size, 1);
      // Values start as zero, so a uniform initializer written in the GLSL is overridden by zeros
      // at the first BeginPass unless the caller sets the parameter.
      p.Words.assign(static_cast<size_t>(ut->Components) * static_cast<size_t>(p.ArraySize), 0);
      m_Params.push_back(std::move(p));
      index = static_cast<int>(m_Params.size()) - 1;
    } else if (m_Params[static_cast<size_t>(index)].Type != ut ||
               m_Params[static_cast<size_t>(index)].ArraySize != std::max(size, 1)) {
      *pError = "uniform " + name + " differs between passes";
      return false;
    }
    pass.Uniforms.push_back({static_cast<size_t>(index), location, 0});
  }
  return true;
}

// Runs once, before the caller gets the effect. Handles and the binding addresses given to the
// device point into m_Params and m_Techniques, so neither vector may grow afterwards.
bool GlEffect::Build(const EffectText& text, std::string* pError) {
  m_Samplers = text.Samplers;
  for (const EffectTechniqueText& tt : text.Techniques) {
    // Techniques own their programs once they are in the list: this one is added first.
    m_Techniques.push_back({tt.Name, {}});
    for (size_t p = 0; p < tt.Passes.size(); ++p) {
      std::string where = "effect(" + std::to_string(tt.Passes[p].Line) + "): ", log;
      Pass pass;
      pass.Binding.Program = LinkProgram(tt.Passes[p], &log);
      if (!pass.Binding.Program) {
        *pError = where + "technique " + tt.Name + " pass " + std::to_string(p) + " " + log;
        return false;
      }
      // The pass is stored before its uniforms are read, so that the destructor deletes the
      // program even if AddUniforms fails.
      m_Techniques.back().Passes.push_back(pass);
      if (!AddUniforms(m_Techniques.back().Passes.back(), &log)) {
        *pError = where + log;
        return false;
      }
    }
  }
  // Stages: samplers with a @sampler line first, in line order, then the others by name.
  std::vector<size_t> samplers;
  // A @sampler line whose name is no active sampler uniform is passed over and takes no stage.
  for (const EffectSamplerText& s : m_Samplers) {
    int i = FindParam(s.Uniform.c_str());
    if (i >= 0 && m_Params[static_cast<size_t>(i)].Type->Kind == ParamKind::Sampler)
      samplers.push_back(static_cast<size_t>(i));
  }
  std::vector<size_t> rest;
  for (size_t i = 0; i < m_Params.size(); ++i)
    if (m_Params[i].Type->Kind == ParamKind::Sampler && std::find(samplers.begin(), samplers.end(), i) == samplers.end())
      rest.push_back(i);
  // Sorting by name makes the stages independent of the order in which GL lists uniforms. With
  // uniforms a, b and c and one @sampler line for b, the stages are b 0, a 1 and c 2.
  std::sort(rest.begin(), rest.end(), [this](size_t a, size_t b) { return m_Params[a].Name < m_Params[b].Name; });
  samplers.insert(samplers.end(), rest.begin(), rest.end());
  if (samplers.size() > static_cast<size_t>(kGlMaxStages)) {
    *pError = "effect: more than 8 sampler uniforms";
    return false;
  }
  for (size_t s = 0; s < samplers.size(); ++s) m_Params[samplers[s]].Stage = static_cast<int>(s);
  // The stage of a sampler never changes, so the unit number is written into each program once
  // here; later only the texture on that stage is exchanged.
  for (Technique& t : m_Techniques)
    for (Pass& p : t.Passes)
      for (PassUniform& u : p.Uniforms)
        if (m_Params[u.Param].Stage >= 0) glProgramUniform1i(p.Binding.Program, u.Location, m_Params[u.Param].Stage);
  return true;
}

// Tries the pointer first, which settles a handle from GetParameterByName without comparing text,
// and then reads the argument as a name. Returns -1 for null or an unknown name.
int GlEffect::FindParam(D3DXHANDLE h) const {
  if (!h) return -1;
  for (size_t i = 0; i < m_Params.size(); ++i)
    if (m_Params[i].Name.c_str() == h) return static_cast<int>(i);
  for (size_t i = 0; i < m_Params.size(); ++i)
    if (m_Params[i].Name == h) return static_cast<int>(i);
  return -1;
}

int GlEffect::FindTechnique(D3DXHANDLE h) const {
  if (!h) return -1;
  for (size_t i = 0; i < m_Techniques.size(); ++i)
    if (m_Techniques[i].Name.c_str() == h) return static_cast<int>(i);
  for (size_t i = 0; i < m_Techniques.size(); ++i)
    if (m_Techniques[i].Name == h) return static_cast<int>(i);
  return -1;
}

D3DXHANDLE GlEffect::GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) {
  if (!pName) return nullptr;
  int i;
  if (hParameter) {
    int parent = FindParam(hParameter);
    // GL lists the members of a struct but not the struct itself, so the parent is usually no
    // parameter and its handle is taken as plain text: "light" and "color" look up "light.color".
    std::string prefix = parent >= 0 ? m_Params[static_cast<size_t>(parent)].Name : std::string(hParameter);
    i = FindParam((prefix + "." + pName).c_str());
  } else {
    i = FindParam(pName);
  }
  return i < 0 ? nullptr : m_Params[static_cast<size_t>(i)].Name.c_str();
}

// Gives the parameter a new serial, which makes every pass that uses it send it again. Setters
// check their arguments before calling this, so a refused call marks nothing as changed.
Param* GlEffect::Writable(D3DXHANDLE h) {
  int i = FindParam(h);
  if (i < 0) return nullptr;
  Param& p = m_Params[static_cast<size_t>(i)];
  p.Serial = ++m_nSerial;
  return &p;
}

// Common path of the float setters. Input beyond the parameter's size is dropped, and a shorter
// input leaves the remaining words as they were.
HRESULT GlEffect::SetFloats(D3DXHANDLE h, const float* pf, UINT count, bool vector) {
  int i = FindParam(h);
  if (i < 0) return D3DERR_INVALIDCALL;
  const UniformType* t = m_Params[static_cast<size_t>(i)].Type;
  if (t->Kind == ParamKind::Sampler || (vector && t->MatrixSize != 0)) return D3DERR_INVALIDCALL;
  Param* p = Writable(h);
  size_t n = std::min<size_t>(count, p->Words.size());
  // A vector must not spill into the next array element: for a vec2 array of 7, the 4 floats would
  // fit the 14 words, but only the first 2 are written.
  if (vector) n = std::min<size_t>(n, static_cast<size_t>(t->Components));
  for (size_t k = 0; k < n; ++k) {
    switch (t->Kind) {
      case ParamKind::Float: p->Words[k] = FloatWord(pf[k]); break;
      // The fraction is cut off, so 2.9 is stored as 2.
      case ParamKind::Int: p->Words[k] = static_cast<DWORD>(static_cast<INT>(pf[k])); break;
      default: p->Words[k] = pf[k] != 0.f ? 1 : 0; break;
    }
  }
  return D3D_OK;
}

HRESULT GlEffect::SetInt(D3DXHANDLE h, INT n) {
  int i = FindParam(h);
  if (i < 0 || m_Params[static_cast<size_t>(i)].Type->Kind == ParamKind::Sampler) return D3DERR_INVALIDCALL;
  // Only the first word changes: on a vec4 this sets x and leaves y, z and w. That word always
  // exists, because component count and array size are both at least 1.
  Param* p = Writable(h);
  switch (p->Type->Kind) {
    case ParamKind::Float: p->Words[0] = FloatWord(static_cast<float>(n)); break;
    case ParamKind::Int: p->Words[0] = static_cast<DWORD>(n); break;
    default: p->Words[0] = n != 0 ? 1 : 0; break;
  }
  return D3D_OK;
}

HRESULT GlEffect::SetMatrix(D3DXHANDLE h, const D3DXMATRIX* pMatrix) {
  int i = FindParam(h);
  if (i < 0 || !pMatrix) return D3DERR_INVALIDCALL;
  int size = m_Params[static_cast<size_t>(i)].Type->MatrixSize;
  if (size == 0) return D3DERR_INVALIDCALL;
  // For an array of matrices this writes the first element only; the others can be reached through
  // SetFloatArray or SetValue.
  Param* p = Writable(h);
  // The upper-left size x size block, row by row: GLSL's columns are Direct3D's rows.
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) p->Words[static_cast<size_t>(r * size + c)] = FloatWord(pMatrix->m[r][c]);
  return D3D_OK;
}

HRESULT GlEffect::SetValue(D3DXHANDLE h, LPCVOID pData, UINT Bytes) {
  int i = FindParam(h);
  if (i < 0 || !pData || m_Params[static_cast<size_t>(i)].Type->Kind == ParamKind::Sampler) return D3DERR_INVALIDCALL;
  Param* p = Writable(h);
  // Copies raw words without converting them, unlike the typed setters: an int or bool parameter
  // must be given 32-bit integers. Bytes beyond the parameter's size are ignored.
  std::memcpy(p->Words.data(), pData, std::min<size_t>(Bytes, p->Words.size() * 4));
  return D3D_OK;
}

HRESULT GlEffect::GetValue(D3DXHANDLE h, LPVOID pData, UINT Bytes) {
  int i = FindParam(h);
  if (i < 0 || !pData || m_Params[static_cast<size_t>(i)].Type->Kind == ParamKind::Sampler) return D3DERR_INVALIDCALL;
  const Param& p = m_Params[static_cast<size_t>(i)];
  std::memcpy(pData, p.Words.data(), std::min<size_t>(Bytes, p.Words.size() * 4));
  return D3D_OK;
}

HRESULT GlEffect::SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* pTexture) {
  int i = FindParam(h);
  if (i < 0 || m_Params[static_cast<size_t>(i)].Type->Kind != ParamKind::Sampler) return D3DERR_INVALIDCALL;
  // Other implementations of the interface are turned away here; OnLostDevice relies on the same
  // cast to learn a texture's pool.
  if (pTexture && !dynamic_cast<GlTextureBase*>(pTexture)) return D3DERR_INVALIDCALL;
  Param* p = Writable(h);
  // The new reference is taken before the old one is dropped, so setting the same texture again
  // cannot let its count reach zero in between.
  GlIntAddRef(pTexture);
  GlIntRelease(p->Texture);
  p->Texture = pTexture;
  return D3D_OK;
}

// Writes with glProgramUniform, which addresses the program directly and does not need it to be
// the current one.
void GlEffect::Send(Pass& pass, bool all) {
  GLuint program = pass.Binding.Program;
  for (PassUniform& u : pass.Uniforms) {
    Param& p = m_Params[u.Param];
    // An unchanged value is skipped, as the program still holds it. Textures are the exception at
    // BeginPass: they live on device stages that other drawing or another pass may have changed,
    // so they are set again even when unchanged.
    if (u.Uploaded == p.Serial && !(all && p.Stage >= 0)) continue;
    u.Uploaded = p.Serial;
    const UniformType* t = p.Type;
    if (t->Kind == ParamKind::Sampler) {
      m_pDevice->SetTexture(static_cast<DWORD>(p.Stage), p.Texture);
      continue;
    }
    GLsizei n = p.ArraySize;
    // Int and bool parameters share this path, since GL accepts the integer calls for bool
    // uniforms and takes any nonzero value as true.
    if (t->Kind != ParamKind::Float) {
      const GLint* v = reinterpret_cast<const GLint*>(p.Words.data());
      switch (t->Components) {
        case 1: glProgramUniform1iv(program, u.Location, n, v); break;
        case 2: glProgramUniform2iv(program, u.Location, n, v); break;
        case 3: glProgramUniform3iv(program, u.Location, n, v); break;
        default: glProgramUniform4iv(program, u.Location, n, v); break;
      }
      continue;
    }
    const GLfloat* v = reinterpret_cast<const GLfloat*>(p.Words.data());
    // Inside these cases, continue goes on with the next uniform of the loop, so a matrix never
    // reaches the switch on Components. GL_FALSE leaves the stored rows to be read as GLSL
    // columns.
    switch (t->MatrixSize) {
      case 2: glProgramUniformMatrix2fv(program, u.Location, n, GL_FALSE, v); continue;
      case 3: glProgramUniformMatrix3fv(program, u.Location, n, GL_FALSE, v); continue;
      case 4: glProgramUniformMatrix4fv(program, u.Location, n, GL_FALSE, v); continue;
      default: break;
    }
    switch (t->Components) {
      case 1: glProgramUniform1fv(program, u.Location, n, v); break;
      case 2: glProgramUniform2fv(program, u.Location, n, v); break;
      case 3: glProgramUniform3fv(program, u.Location, n, v); break;
      default: glProgramUniform4fv(program, u.Location, n, v); break;
    }
  }
}

HRESULT GlEffect::Begin(UINT* pPasses, DWORD Flags) {
  if (m_bBegun) return D3DERR_INVALIDCALL;
  m_bBegun = true;
  m_nFlags = Flags;
  // Kept whatever the flags are; RestoreState decides from m_nFlags whether to use it.
  m_pSavedProgram = m_pDevice->Program();
  if (!(Flags & D3DXFX_DONOTSAVESTATE)) {
    // Covers the sampler stages of the whole effect and not only those of the current technique,
    // so End need not know which passes were drawn.
    for (const Param& p : m_Params) {
      if (p.Stage < 0) continue;
      SavedStage saved{p.Stage, nullptr, {}};
      m_pDevice->GetTexture(static_cast<DWORD>(p.Stage), &saved.Texture);
      // This flag leaves out the sampler states alone; the stage's texture is still saved and
      // restored.
      if (!(Flags & D3DXFX_DONOTSAVESAMPLERSTATE)) {
        for (const EffectSamplerText& s : m_Samplers) {
          if (s.Uniform != p.Name) continue;
          for (const auto& [type, value] : s.States) {
            DWORD old = 0;
            m_pDevice->GetSamplerState(static_cast<DWORD>(p.Stage), type, &old);
            saved.States.emplace_back(type, old);
          }
        }
      }
      m_Saved.push_back(std::move(saved));
    }
  }
  if (pPasses) *pPasses = static_cast<UINT>(m_Techniques[m_nTechnique].Passes.size());
  return D3D_OK;
}

HRESULT GlEffect::BeginPass(UINT index) {
  // Passes do not nest: a second BeginPass without EndPass is refused, as is one outside Begin and
  // End.
  if (!m_bBegun || m_nPass >= 0 || index >= m_Techniques[m_nTechnique].Passes.size()) return D3DERR_INVALIDCALL;
  m_nPass = static_cast<int>(index);
  Pass& pass = CurrentPass();
  m_pDevice->SetProgram(&pass.Binding);
  for (PassUniform& u : pass.Uniforms) {
    const Param& p = m_Params[u.Param];
    if (p.Stage < 0) continue;
    // States named on the uniform's @sampler line replace those of the stage; states not named
    // there keep the device's values.
    for (const EffectSamplerText& s : m_Samplers)
      if (s.Uniform == p.Name)
        for (const auto& [type, value] : s.States) m_pDevice->SetSamplerState(static_cast<DWORD>(p.Stage), type, value);
  }
  Send(pass, true);
  return D3D_OK;
}

// Undoes what Begin recorded. With D3DXFX_DONOTSAVESTATE nothing was recorded, so the loop is
// empty and the last pass's program also stays set.
void GlEffect::RestoreState() {
  bool saveAll = !(m_nFlags & D3DXFX_DONOTSAVESTATE);
  if (saveAll && !(m_nFlags & D3DXFX_DONOTSAVESHADERSTATE)) m_pDevice->SetProgram(m_pSavedProgram);
  for (SavedStage& s : m_Saved) {
    m_pDevice->SetTexture(static_cast<DWORD>(s.Stage), s.Texture);
    // Gives back the reference that GetTexture took in Begin, after the texture is on its stage
    // again.
    if (s.Texture) s.Texture->Release();
    for (const auto& [type, value] : s.States) m_pDevice->SetSamplerState(static_cast<DWORD>(s.Stage), type, value);
  }
  m_Saved.clear();
}

HRESULT GlEffect::End() {
  if (!m_bBegun) return D3DERR_INVALIDCALL;
  // End also closes a pass that the caller left open, so a missing EndPass does not block the next
  // Begin.
  m_nPass = -1;
  m_bBegun = false;
  RestoreState();
  return D3D_OK;
}

HRESULT GlEffect::OnLostDevice() {
  // Ending first puts the saved stages back and releases the texture references held in m_Saved,
  // which could otherwise outlast the reset.
  if (m_bBegun) End();
  // Default-pool textures die with the reset: the effect lets go of them.
  for (Param& p : m_Params) {
    auto* t = dynamic_cast<GlTextureBase*>(p.Texture);
    if (t && t->m_Pool == D3DPOOL_DEFAULT) {
      GlIntRelease(p.Texture);
      p.Texture = nullptr;
      // The new serial makes the next send put the empty texture on the stage.
      p.Serial = ++m_nSerial;
    }
  }
  return D3D_OK;
}

// Writes *ppEffect only on success and relies on the caller to have set it to null. Errors in the
// arguments leave no text; the later failures go through Report.
HRESULT CreateEffect(IDirect3DDevice9* pDevice, const char* text, size_t size, ID3DXEffect** ppEffect,
                     ID3DXBuffer** ppErrors) {
  // The effect works on the GL device beneath a recording wrapper but keeps pDevice itself, so
  // GetDevice returns the pointer that the caller knows.
  auto* device = dynamic_cast<GlDevice*>(D3D9UnwrapRecording(pDevice));
  if (!device || !ppEffect) return D3DERR_INVALIDCALL;
  if (device->Caps().PixelShaderVersion < D3DPS_VERSION(2, 0))
    return Report(ppErrors, std::string(kNotAvailable) + "the device offers no pixel shaders", D3DERR_NOTAVAILABLE);
  EffectText parsed;
  std::string error;
  switch (ParseEffectText(text, size, &parsed, &error)) {
    case EffectTextResult::NotThisFormat:
      return Report(ppErrors,
                    std::string(kNotAvailable) +
                        "HLSL and shader assembly are refused; effects are GLSL in the \"@effect 1\" format",
                    D3DERR_NOTAVAILABLE);
    case EffectTextResult::Invalid: return Report(ppErrors, error, D3DXERR_INVALIDDATA);
    case EffectTextResult::Ok: break;
  }
  auto* effect = new GlEffect(pDevice, device);
  if (!effect->Build(parsed, &error)) {
    // Dropping the only reference runs the destructor, which deletes the programs built before the
    // failure.
    effect->Release();
    return Report(ppErrors, error, E_FAIL);
  }
  *ppEffect = effect;
  return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO*,
                         LPD3DXINCLUDE, DWORD, LPD3DXEFFECTPOOL, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors) {
  // Both outputs are cleared before the first check, so every early return leaves them null and
  // not with the caller's old values.
  if (ppEffect) *ppEffect = nullptr;
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  if (!pSrcData && SrcDataLen) return D3DERR_INVALIDCALL;
  HRESULT hr = CreateEffect(pDevice, static_cast<const char*>(pSrcData), SrcDataLen, ppEffect, ppCompilationErrors);
  // Runs after a failure too, with *ppEffect null then. The caller receives the pointer this
  // returns, which need not be the one CreateEffect made.
  if (ppEffect) *ppEffect = D3D9RecordEffectCreation(pDevice, "D3DXCreateEffect", std::to_string(SrcDataLen), *ppEffect);
  return hr;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, const D3DXMACRO*, LPD3DXINCLUDE, DWORD,
                                  LPD3DXEFFECTPOOL, ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors) {
  if (ppEffect) *ppEffect = nullptr;
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  if (!pSrcFile) return D3DERR_INVALIDCALL;
  HRESULT hr;
  std::vector<char> text;
  FILE* f = Win32Fopen(pSrcFile, "rb");
  if (!f) {
    hr = Report(ppCompilationErrors, std::string("cannot open effect file ") + pSrcFile, D3DERR_NOTFOUND);
  } else {
    // One byte past the limit tells a text that is too long.
    text.resize(kEffectTextMaxBytes + 1);
    // fread returns how many bytes came in, and the second resize trims the text to that; a file
    // longer than the limit keeps its one extra byte.
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    hr = CreateEffect(pDevice, text.data(), text.size(), ppEffect, ppCompilationErrors);
  }
  if (ppEffect) *ppEffect = D3D9RecordEffectCreation(pDevice, "D3DXCreateEffectFromFileA", pSrcFile, *ppEffect);
  return hr;
}
