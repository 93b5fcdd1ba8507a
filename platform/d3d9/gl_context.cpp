#include "platform/d3d9/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/win_window.h"

namespace {

struct ContextState {
  bool bTried = false;
  bool bOk = false;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  SDL_Window* pWindow = nullptr;
  SDL_GLContext sdlContext = nullptr;
  int nUsers = 0;
  std::string extensions;
};

ContextState& State() {
  static ContextState s;
  return s;
}

bool CreateHeadlessContext(ContextState& s) {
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

// The window of a game HWND, when there is a desktop (null headless).
SDL_Window* SdlWindowOf(HWND hWnd) { return hWnd && !IsHeadless() ? GetSdlWindow(hWnd) : nullptr; }

// Desktop path: an SDL GL context on the game's SDL window.
bool CreateDesktopContext(ContextState& s, SDL_Window* pWindow) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  s.sdlContext = SDL_GL_CreateContext(pWindow);
  if (!s.sdlContext) return false;
  s.pWindow = pWindow;
  return SDL_GL_MakeCurrent(pWindow, s.sdlContext) == 0;
}

}  // namespace

bool GlContextAcquire(HWND hWnd) {
  ContextState& s = State();
  if (!s.bTried) {
    s.bTried = true;
    SDL_Window* pWindow = SdlWindowOf(hWnd);
    s.bOk = pWindow ? CreateDesktopContext(s, pWindow) : CreateHeadlessContext(s);
    if (s.bOk) {
      const char* ext = nullptr;
      GLint count = 0;
      glGetIntegerv(GL_NUM_EXTENSIONS, &count);
      for (GLint i = 0; i < count; ++i) {
        ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (ext) s.extensions += std::string(" ") + ext + " ";
      }
    } else {
      std::fprintf(stderr, "d3d9: no OpenGL context could be created\n");
    }
  }
  if (!s.bOk) return false;
  if (!s.pWindow && s.nUsers == 0) {
    // The Direct3D object may have made a headless context for its queries before the first
    // device named its window: a device on a desktop window moves to a context on it.
    if (SDL_Window* pWindow = SdlWindowOf(hWnd)) {
      if (!CreateDesktopContext(s, pWindow))
        eglMakeCurrent(s.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, s.eglContext);
    }
  }
  ++s.nUsers;
  return true;
}

void GlContextRelease() {
  ContextState& s = State();
  if (s.nUsers > 0) --s.nUsers;
}

SDL_Window* GlContextWindow() { return State().pWindow; }

void GlContextPresent(GLuint fbo, int width, int height) {
  ContextState& s = State();
  if (!s.pWindow) {
    glFlush();
    return;
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s.pWindow, &w, &h);
  GLint oldRead = 0, oldDraw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // Our images are stored top row first; the window's origin is bottom-left.
  glBlitFramebuffer(0, 0, width, height, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  SDL_GL_SwapWindow(s.pWindow);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, oldRead);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, oldDraw);
}

void GlContextSetSwapInterval(int interval) {
  if (State().pWindow) SDL_GL_SetSwapInterval(interval);
}

bool GlHasExtension(const char* name) {
  return State().extensions.find(std::string(" ") + name + " ") != std::string::npos;
}
