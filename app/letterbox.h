// Where the 800 × 600 picture lands in a window of any size: whole-pixel arithmetic, no GL.
#pragma once

// A rectangle of window pixels, from its bottom-left corner as OpenGL counts them.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 region centred in a window of the given size; the rest of
// the window is the black bars. A window of exactly 4:3 is the region itself.
PixelBox pictureRegion(int windowWidth, int windowHeight);

// The sponge's box, all columns of rows 48 to 583 of the 600, scaled into the
// picture: (0, 48, 800, 536) when the picture is 800 × 600.
PixelBox spongeBoxIn(const PixelBox& picture);
