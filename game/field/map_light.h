// The light a map's light mask gives a 3D character standing on a pixel (MapClass::LightPerson
// passes it to the people manager).
#pragma once

class MapBaseClass;

// Values the people manager reads as "keep the light as it is".
constexpr int kMapLightUnchanged = -255;
// The intensity of a lit pixel.
constexpr int kMapLightIntensity = 191;

struct MapLightStruct {
  int nRed, nGreen, nBlue, nIntensity;
};

// The mask's colour with intensity 191 where the map has an attribute grid and a light mask,
// (x, y) lies inside and no channel is 255; otherwise all four values -255.
MapLightStruct GetMapLight(const MapBaseClass& map, int x, int y);
