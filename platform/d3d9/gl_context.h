// The one OpenGL compatibility-profile context of the process, on which every Direct3D device
// of the stand-in draws: an EGL surfaceless context (Mesa) when headless, an SDL2 GL context on
// the game window on a desktop. Used by gl_device.cpp; GL headers come through here.
#pragma once

#include "platform/win32/win_types.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

struct SDL_Window;

// Makes the shared context current, creating it on first use. For a window that has an SDL
// window (desktop) the context draws into that window; otherwise it is headless. False when no
// context can be made.
bool GlContextAcquire(HWND hWnd);
// Releases one acquisition; the context itself lives until the process ends (tests create many
// devices and reuse it).
void GlContextRelease();
// The SDL window presented to, or null when headless.
SDL_Window* GlContextWindow();
// Shows the given framebuffer's colour attachment in the window (desktop only; a no-op headless).
void GlContextPresent(GLuint fbo, int width, int height);
// Waits for the vertical blank at each present (1) or not (0); desktop only.
void GlContextSetSwapInterval(int interval);
// True when GL reports the named extension.
bool GlHasExtension(const char* name);
// True when the context runs what effects need: GLSL programs whose uniforms are set without
// binding them (GL 4.1 or ARB_separate_shader_objects). Needs a current context.
bool GlEffectsSupported();
// Puts back GL's initial values of every state a device changes (switches, functions, masks,
// matrices, the first textureUnits texture units, client arrays, bound buffers and framebuffers,
// pixel storage, current colour and normal), so that GL code running after a device's release
// in the shared context starts from a clean context. Called when a device goes.
void GlRestoreInitialState(int textureUnits);
