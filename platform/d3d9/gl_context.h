// The one OpenGL compatibility-profile context of the process, on which every Direct3D device
// of the stand-in draws into framebuffer objects: an EGL surfaceless context (Mesa) when
// headless, an SDL2 GL context on a desktop, made current on a device's window to present there.
// Used by gl_device.cpp and gl_direct3d.cpp; GL headers come through here.
#pragma once

#include "platform/win32/win_types.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

// Makes the shared context current, creating it on first use: on a desktop (see IsHeadless) an
// SDL GL context kept on a hidden window of its own, whoever asks first (the Direct3D object
// for its queries, or a device with or without a window); headless, or when the desktop gives
// no context, the EGL one. False when no context can be made. The window plays no part (the one
// context serves every window); callers may name their device's window.
bool GlContextAcquire(HWND hWnd = nullptr);
// Headless runs (tests, benches, replays) count processor time, not latency: the software
// renderer then draws on the calling thread instead of handing each flush to worker threads.
// For bHeadless, sets LP_NUM_THREADS to 0 unless the user set it; windowed runs are left alone.
// True when the renderer will run without threads. Called before the headless context is made.
bool GlChooseRendererThreads(bool bHeadless);
// Releases one acquisition; the context itself lives until the process ends (tests create many
// devices and reuse it).
void GlContextRelease();
// True when the context is the desktop one (presents reach windows).
bool GlContextIsDesktop();
// Shows the given framebuffer's colour attachment (width x height, top row first), stretched
// over the client area of hWindow's SDL window, and swaps. Headless, or for a window without
// an SDL window, it only flushes.
void GlContextPresent(GLuint fbo, int width, int height, HWND hWindow);
// Waits for the vertical blank at each present (1) or not (0); applies to every window presented
// to from now on (desktop only).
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
