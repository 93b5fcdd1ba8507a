// The engine's sample textures under "Texture\", read through material texture loads: the
// model textures in the three file formats (stone.tga, wood.dds, grass.bmp), the small-texture
// variant s_stone.tga, the four frames water0000.tga .. water0003.tga of an animated texture,
// leaf.tga with its alpha map leaf_a.bmp, and sky.tga, a 3 x 2 cube cross image; and the plain
// colours of the full-screen fades, UI\FsFx\FS_White.tga, FS_Black.tga and FS_Red.tga.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class SampleDataSet;

// A picture drawn in code: 0xAARRGGBB at (x, y), y down.
using ImagePainter = std::function<uint32_t(int x, int y)>;
// The picture as an uncompressed 32-bit TGA, first row at the top.
std::string TgaImage(int width, int height, const ImagePainter& paint);
// The picture as an uncompressed 24-bit TGA (the alpha byte dropped), first row at the top: a
// texture without an alpha channel, so the engine draws what wears it without blending.
std::string OpaqueTgaImage(int width, int height, const ImagePainter& paint);
// The picture as an uncompressed A8R8G8B8 DDS.
std::string DdsImage(int width, int height, const ImagePainter& paint);

void WriteTextureFiles(SampleDataSet& set);
