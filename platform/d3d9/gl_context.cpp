#include "platform/d3d9/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win_window.h"

namespace {

// Headless: one EGL surfaceless context. On a desktop: one SDL GL context, kept current on a
// hidden window of its own and made current on a device's window to present there. One context
// serves every device, so their resources are shared whatever made the context first; it is
// never mixed with EGL, since a thread with a current context of one window-system API cannot
// make one of the other current.
struct ContextState {
  bool bTried = false;
  bool bOk = false;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  SDL_Window* pHiddenWindow = nullptr;  // desktop: where the context stays between presents
  SDL_Window* pCurrentWindow = nullptr;  // desktop: the window the context is current on
  SDL_GLContext sdlContext = nullptr;
  int nSwapInterval = 1;
  int nUsers = 0;
  std::string extensions;
};

ContextState& State() {
  static ContextState s;
  return s;
}

bool CreateHeadlessContext(ContextState& s) {
  GlChooseRendererThreads(IsHeadless());
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return false;
  s.eglDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (s.eglDisplay == EGL_NO_DISPLAY) return false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(s.eglDisplay, &major, &minor)) return false;
  if (!eglBindAPI(EGL_OPENGL_API)) return false;
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                   EGL_NONE};
  s.eglContext = eglCreateContext(s.eglDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
  if (s.eglContext == EGL_NO_CONTEXT) return false;
  return eglMakeCurrent(s.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, s.eglContext) == EGL_TRUE;
}

// Makes the desktop context current on the window (the hidden one for null); the swap
// interval follows, as GL keeps it per window.
bool MakeCurrentOn(ContextState& s, SDL_Window* pWindow) {
  if (!pWindow) pWindow = s.pHiddenWindow;
  if (s.pCurrentWindow == pWindow) return true;
  if (SDL_GL_MakeCurrent(pWindow, s.sdlContext) != 0) return false;
  s.pCurrentWindow = pWindow;
  if (pWindow != s.pHiddenWindow) SDL_GL_SetSwapInterval(s.nSwapInterval);
  return true;
}

// A window going away takes the context off it first.
void OnSdlWindowDestroyed(SDL_Window* pWindow) {
  ContextState& s = State();
  if (s.sdlContext && pWindow == s.pCurrentWindow && pWindow != s.pHiddenWindow) {
    if (!MakeCurrentOn(s, nullptr)) s.pCurrentWindow = nullptr;
  }
}

// Desktop: an SDL GL context on a hidden window of its own.
bool CreateDesktopContext(ContextState& s) {
  s.pHiddenWindow = CreateHiddenGlWindow();
  if (!s.pHiddenWindow) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  s.sdlContext = SDL_GL_CreateContext(s.pHiddenWindow);
  if (!s.sdlContext) {
    SDL_DestroyWindow(s.pHiddenWindow);
    s.pHiddenWindow = nullptr;
    return false;
  }
  s.pCurrentWindow = nullptr;
  if (!MakeCurrentOn(s, nullptr)) {
    SDL_GL_DeleteContext(s.sdlContext);
    s.sdlContext = nullptr;
    SDL_DestroyWindow(s.pHiddenWindow);
    s.pHiddenWindow = nullptr;
    return false;
  }
  SetSdlWindowDestroyHook(&OnSdlWindowDestroyed);
  return true;
}

bool CreateContext(ContextState& s) {
  if (!IsHeadless()) {
    if (CreateDesktopContext(s)) return true;
    std::fprintf(stderr, "d3d9: no OpenGL context on the desktop (%s); drawing headless, nothing is shown\n",
                 SDL_GetError());
  }
  return CreateHeadlessContext(s);
}

}  // namespace

bool GlChooseRendererThreads(bool bHeadless) {
  if (!bHeadless) return false;
  // Unset only: the user's choice stands. Read by the software renderer when it creates its
  // screen, which eglInitialize does.
  return setenv("LP_NUM_THREADS", "0", 0) == 0 && std::strcmp(std::getenv("LP_NUM_THREADS"), "0") == 0;
}

bool GlContextAcquire(HWND) {
  ContextState& s = State();
  if (!s.bTried) {
    s.bTried = true;
    s.bOk = CreateContext(s);
    if (s.bOk) {
      GLint count = 0;
      glGetIntegerv(GL_NUM_EXTENSIONS, &count);
      for (GLint i = 0; i < count; ++i) {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (ext) s.extensions += std::string(" ") + ext + " ";
      }
    } else {
      std::fprintf(stderr, "d3d9: no OpenGL context could be created\n");
    }
  }
  if (!s.bOk) return false;
  ++s.nUsers;
  return true;
}

void GlContextRelease() {
  ContextState& s = State();
  if (s.nUsers > 0) --s.nUsers;
}

bool GlContextIsDesktop() { return State().sdlContext != nullptr; }

void GlContextPresent(GLuint fbo, int width, int height, HWND hWindow) {
  ContextState& s = State();
  SDL_Window* pWindow = s.sdlContext && hWindow ? GetSdlWindow(hWindow) : nullptr;
  if (!pWindow || !MakeCurrentOn(s, pWindow)) {
    glFlush();
    return;
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(pWindow, &w, &h);
  GLint oldRead = 0, oldDraw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // Our images are stored top row first; the window's origin is bottom-left. The back buffer
  // is stretched over the whole client area, as Direct3D presents it.
  glBlitFramebuffer(0, 0, width, height, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  SDL_GL_SwapWindow(pWindow);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldDraw));
}

void GlContextSetSwapInterval(int interval) {
  ContextState& s = State();
  s.nSwapInterval = interval;
  if (s.sdlContext && s.pCurrentWindow && s.pCurrentWindow != s.pHiddenWindow) SDL_GL_SetSwapInterval(interval);
}

bool GlHasExtension(const char* name) {
  return State().extensions.find(std::string(" ") + name + " ") != std::string::npos;
}

bool GlEffectsSupported() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 4 || (major == 4 && minor >= 1) || GlHasExtension("GL_ARB_separate_shader_objects");
}

void GlRestoreInitialState(int textureUnits) {
  glUseProgram(0);
  GLint attribs = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
  for (GLint i = 0; i < attribs; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY})
    glDisableClientState(array);
  for (int unit = textureUnits - 1; unit >= 0; --unit) {
    glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    for (GLenum c : {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                     GL_TEXTURE_GEN_Q})
      glDisable(c);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const GLfloat noColor[4] = {0, 0, 0, 0};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, noColor);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
  }
  for (GLenum m : {GL_PROJECTION, GL_MODELVIEW}) {
    glMatrixMode(m);
    glLoadIdentity();
  }
  for (GLenum c : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE, GL_FOG,
                   GL_LIGHTING, GL_COLOR_MATERIAL, GL_COLOR_SUM, GL_NORMALIZE, GL_POLYGON_OFFSET_FILL,
                   GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
    glDisable(c);
  glEnable(GL_DITHER);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  glBlendColor(0, 0, 0, 0);
  glAlphaFunc(GL_ALWAYS, 0);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDepthRange(0, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(~0u);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1);
  glClearStencil(0);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPolygonOffset(0, 0);
  glShadeModel(GL_SMOOTH);
  glPointSize(1);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogi(GL_FOG_MODE, GL_EXP);
  // Lighting: the light model, the material and the eight lights as a new context has them.
  const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, position[4] = {0, 0, 1, 0}, down[3] = {0, 0, -1};
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
  for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) {
    glDisable(light);
    glLightfv(light, GL_AMBIENT, black);
    glLightfv(light, GL_DIFFUSE, light == GL_LIGHT0 ? white : black);
    glLightfv(light, GL_SPECULAR, light == GL_LIGHT0 ? white : black);
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, down);
    glLightf(light, GL_SPOT_EXPONENT, 0);
    glLightf(light, GL_SPOT_CUTOFF, 180);
    glLightf(light, GL_CONSTANT_ATTENUATION, 1);
    glLightf(light, GL_LINEAR_ATTENUATION, 0);
    glLightf(light, GL_QUADRATIC_ATTENUATION, 0);
  }
  glColor4f(1, 1, 1, 1);
  glNormal3f(0, 0, 1);
  for (GLenum name : {GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT}) glPixelStorei(name, 4);
  for (GLenum name : {GL_PACK_ROW_LENGTH, GL_UNPACK_ROW_LENGTH}) glPixelStorei(name, 0);
}
