// render.h -- the scene renderer: one-time render state and textures, and the
// frame drawn as thirteen layers in a fixed order. Reads the scene, never
// writes it (but for the two fire cycle counters reset at set-up). Needs a
// current OpenGL context; knows nothing of windows.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

enum TextureSlot {
    TEX_MOON,
    TEX_FIRE,
    TEX_WIND,
    TEX_WATER,
    TEX_CLOUD,
    TEX_EARTH,
    TEX_STARS,
    TEX_SMOKE,
    TEX_FLAME,
    TEX_WOOD,
    TEX_GRASS,
    TEX_FLAG,
    TEX_ICON_EARTH,
    TEX_ICON_WATER,
    TEX_ICON_AIR,
    TEX_ICON_FIRE,
    TEX_CONTROLS,
    TEX_COUNT
};

// File name of each slot, relative to the working directory, in slot order.
extern const char* const g_textureFiles[TEX_COUNT];
extern GLuint g_textures[TEX_COUNT];
extern GLUquadric* g_quadric;

struct RgbImage;
// Where InitRenderState gets each slot's image (handed over like
// LoadImageFile's, released with free). None, the start value, loads the
// slot's file from the working directory; a shell that carries its textures
// elsewhere sets its own before InitRenderState.
using TextureLoader = RgbImage* (*)(int slot);
extern TextureLoader g_textureLoader;

// What the overlay along the top shows: the element icons and the picture of
// the controls beside them. Both by default; a screensaver, where a key only
// ends the show, leaves the controls out and may leave the icons out too.
extern bool g_drawIcons;
extern bool g_drawControls;

// Once, right after the context is made current: fixed state, the 17
// textures, the quadric, one clear.
void InitRenderState();
// Whenever the message queue is empty: one whole frame into the back buffer,
// finished (glFinish) on return. The caller swaps.
void RenderFrame();

// The layers, in frame order. Each starts from the identity modelview matrix;
// RenderFrame sets the depth test and blending each relies on.
void DrawSky();
void DrawStarField();
void DrawMoon();
void DrawClouds();
void DrawTerrain();
void DrawFireGlow();
void DrawWater();
void DrawWindParticles();
void DrawFlagpole();
void DrawTrees();
void DrawFlag();
void DrawFireParticles();
void DrawIconRow();

// After RenderFrame, before the swap: lines of text ('\n' between them) in
// white on a dark box in the lower left corner of the viewport, in the
// renderer's own pixel font (digits, space, . : - % and the letters of
// "FPS" and "Load"; other characters are blank), sized to the viewport.
// Leaves the state RenderFrame expects.
void DrawReadout(const char* text);
