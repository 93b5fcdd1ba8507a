@effect 1
@sampler renderMap MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
@block quad
attribute vec4 POSITION;
attribute vec2 TEXCOORD0;
varying vec2 uv;
void main() { gl_Position = vec4(POSITION.xy, 0.5, 1.0); uv = TEXCOORD0; }
@block scale
uniform sampler2D renderMap;
varying vec2 uv;
void main() { gl_FragColor = texture2D(renderMap, uv); }
@technique ScaleBuffer
@pass quad scale
