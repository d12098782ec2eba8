// The scene's text drawn as OpenGL 1.x line strips, one glyph a character: the scroller's placed
// characters, and the frame-rate readout's.
#pragma once

#include "scene/readout.h"
#include "scene/scroller.h"

// Each character after the scene's half turn and the move to its cell, its
// glyph one line strip of eight vertices at the line's depth.
//
// Needs the modelview matrix current at the identity, the scene's projection,
// and the depth test off. Sets no colour or line width: the text takes the
// colour it finds. Leaves the matrix as it found it and changes no other state.
void drawScroller(const TextLine& line);

// Each character of the readout flat on the picture, its glyph one line strip
// of eight vertices through the character's own matrix, loaded on the
// projection. Needs the modelview matrix at the identity; sets no colour;
// leaves the matrices and the matrix mode GL_MODELVIEW.
void drawReadout(const Readout& readout);
